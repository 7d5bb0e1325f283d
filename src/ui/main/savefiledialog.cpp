#include "savefiledialog.h"

#include <QFileDialog>
#include <QStringList>

#include <algorithm>

namespace velliqor {

std::optional<TSaveFileChoice> ChooseFileToSave(QWidget* parent, const QString& caption, const QString& folder,
                                                std::initializer_list<TSaveFileType> types)
{
    QStringList filters;
    for (const TSaveFileType& type : types) filters << type.Filter;
    QFileDialog dialog(parent, caption, folder, filters.join(QStringLiteral(";;")));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without a suffix gets the chosen type's, before the
    // dialog asks whether to replace a file of that name.
    const auto suffixOf = [types](const QString& filter) {
        const auto* type = std::find_if(types.begin(), types.end(),
                                        [&filter](const TSaveFileType& offered) { return offered.Filter == filter; });
        return type == types.end() ? types.begin()->Suffix : type->Suffix;
    };
    dialog.setDefaultSuffix(types.begin()->Suffix);
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog, &suffixOf](const QString& filter) { dialog.setDefaultSuffix(suffixOf(filter)); });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return TSaveFileChoice{dialog.selectedFiles().constFirst(), dialog.selectedNameFilter()};
}

}  // namespace velliqor
