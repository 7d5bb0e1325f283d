// The commands that write the table out: Export writes the visible list, in
// the order shown; Save Results keeps the whole table for a later load.

#include "mainform.h"

#include "engine/resultsfile.h"
#include "results/exportfile.h"
#include "ui/common/messageboxes.h"

#include <QFileDialog>

namespace velliqor {

namespace {

const QString kCsvType = QStringLiteral("CSV files (*.csv)");
const QString kTsvType = QStringLiteral("TSV files, as copied TAB-delimited (*.tsv)");
const QString kResultsType = QStringLiteral("Results files (*.vqr)");

}  // namespace

void TMainForm::ExportActionExecute()
{
    if (Loading() || visibleList_.Empty()) return;
    QFileDialog dialog(this, QStringLiteral("Export"), DialogFolder(), kCsvType + QStringLiteral(";;") + kTsvType);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without a suffix gets the chosen type's, before the
    // dialog asks whether to replace a file of that name.
    const auto suffixOf = [](const QString& type) {
        return type == kTsvType ? QStringLiteral("tsv") : QStringLiteral("csv");
    };
    dialog.setDefaultSuffix(suffixOf(kCsvType));
    connect(&dialog, &QFileDialog::filterSelected, &dialog,
            [&dialog, &suffixOf](const QString& type) { dialog.setDefaultSuffix(suffixOf(type)); });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const QString path = dialog.selectedFiles().constFirst();
    const TExportFormat format = dialog.selectedNameFilter() == kTsvType ? TExportFormat::Tsv : TExportFormat::Csv;
    const QString error = ExportListToFile(path, visibleList_, format);
    if (!error.isEmpty()) ShowError(this, error);
}

// The whole table, whatever the view or the span of days shows: a later load
// adds new logs to it as though they were read with its own.
void TMainForm::SaveResultsActionExecute()
{
    if (Loading() || !savableLoad_) return;
    QFileDialog dialog(this, QStringLiteral("Save Results"), DialogFolder(), kResultsType);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QString::fromLatin1(kResultsFileSuffix + 1));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const QString path = dialog.selectedFiles().constFirst();
    try {
        WriteResultsFile(QFile::encodeName(path).toStdString(), ranges_, *savableLoad_);
    } catch (const EResultsWriteError& error) {
        ShowError(this, QString::fromUtf8(error.what()));
    }
}

}  // namespace velliqor
