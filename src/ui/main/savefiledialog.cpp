#include "savefiledialog.h"

#include "results/files/savetarget.h"
#include "ui/common/messageboxes.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>

namespace velliqor {

std::optional<TSaveFileChoice> ChooseFileToSave(QWidget* parent, const QString& caption, const QString& folder,
                                                const QString& stem, std::initializer_list<TSaveFileType> types)
{
    QStringList filters;
    QStringList suffixes;
    for (const TSaveFileType& type : types) {
        filters << type.Filter;
        suffixes << type.Suffix;
    }
    QFileDialog dialog(parent, caption, folder, filters.join(QStringLiteral(";;")));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The name and the type are settled from what was typed once the dialog
    // is left, and only then is the file that will be written known, which
    // the question to replace it names.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!stem.isEmpty()) dialog.selectFile(stem + QLatin1Char('.') + types.begin()->Suffix);
    while (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        const qsizetype chosen = std::max<qsizetype>(filters.indexOf(dialog.selectedNameFilter()), 0);
        const TSaveTarget target = SaveTargetOf(dialog.selectedFiles().constFirst(), suffixes, chosen);
        // No: back to the dialog, to name another file.
        if (QFileInfo::exists(target.Path) && !Confirm(parent, ReplaceFileQuestion(target.Path))) continue;
        return TSaveFileChoice{target.Path, filters[target.Type]};
    }
    return std::nullopt;
}

}  // namespace velliqor
