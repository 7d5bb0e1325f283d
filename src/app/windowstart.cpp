#include "windowstart.h"

#include "ui/main/mainform.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

#ifndef VELLIQOR_APP_ID
#error "VELLIQOR_APP_ID comes from the build"
#endif

namespace velliqor {

QIcon ApplicationIcon()
{
    QSvgRenderer renderer(QStringLiteral(":/icons/velliqor.svg"));
    if (!renderer.isValid()) return {};
    QIcon icon;
    // The sizes title bars, task bars and switchers ask for.
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        renderer.render(&painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

void SetDesktopIdentity()
{
    QGuiApplication::setDesktopFileName(QStringLiteral(VELLIQOR_APP_ID));
    QGuiApplication::setWindowIcon(ApplicationIcon());
}

void ShowWithFiles(TMainForm& form, const QStringList& files)
{
    form.show();
    if (files.isEmpty()) return;
    // Queued, so the load starts from the event loop with the window shown.
    QMetaObject::invokeMethod(
        &form, [&form, files] { form.StartLoad(files); }, Qt::QueuedConnection);
}

}  // namespace velliqor
