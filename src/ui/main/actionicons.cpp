/*
 * Picks each action's picture from a theme icon name and a widget style pixmap given per image,
 * and uses the theme's icon whenever the current theme has one under that name.
 */
#include "actionicons.h"

#include <QApplication>
#include <QStyle>

namespace velliqor {

QIcon ActionIcon(TActionImage image)
{
    struct TSource {
        const char* Theme;
        QStyle::StandardPixmap Fallback;
    };
    // Each listed image overwrites both fields before they are read below.
    TSource source{};
    switch (image) {
    case TActionImage::Open:
        source = {"document-open", QStyle::SP_DialogOpenButton};
        break;
    case TActionImage::Exit:
        source = {"application-exit", QStyle::SP_DialogCloseButton};
        break;
    case TActionImage::About:
        source = {"help-about", QStyle::SP_MessageBoxInformation};
        break;
    case TActionImage::Copy:
        source = {"edit-copy", QStyle::SP_FileLinkIcon};
        break;
    case TActionImage::SelectAll:
        source = {"edit-select-all", QStyle::SP_FileDialogListView};
        break;
    case TActionImage::Find:
        source = {"edit-find", QStyle::SP_FileDialogContentsView};
        break;
    case TActionImage::FindAgain:
        source = {"go-down", QStyle::SP_ArrowDown};
        break;
    case TActionImage::Filter:
        source = {"view-filter", QStyle::SP_FileDialogDetailedView};
        break;
    case TActionImage::FilterSet:
        source = {"edit-clear", QStyle::SP_DialogResetButton};
        break;
    case TActionImage::HideWords:
        source = {"format-justify-fill", QStyle::SP_TitleBarShadeButton};
        break;
    case TActionImage::ShowPercent:
        source = {"format-indent-more", QStyle::SP_FileDialogInfoView};
        break;
    case TActionImage::Stop:
        source = {"process-stop", QStyle::SP_BrowserStop};
        break;
    }
    // The style's picture is fetched on every call, even when the theme's is returned.
    const QIcon fallback = QApplication::style()->standardIcon(source.Fallback);
    const QIcon themed = QIcon::fromTheme(QString::fromLatin1(source.Theme));
    // A null icon from fromTheme means the theme has no picture of that name; for example, a theme
    // without edit-find gives Find the style's SP_FileDialogContentsView.
    return themed.isNull() ? fallback : themed;
}

}  // namespace velliqor
