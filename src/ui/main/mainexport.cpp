// The Export command: the visible list, in the order shown, to a file.

#include "mainform.h"

#include "results/exportfile.h"
#include "ui/common/messageboxes.h"

#include <QFileDialog>

namespace velliqor {

namespace {

const QString kCsvType = QStringLiteral("CSV files (*.csv)");
const QString kTsvType = QStringLiteral("TSV files, as copied TAB-delimited (*.tsv)");

}  // namespace

void TMainForm::ExportActionExecute()
{
    if (Loading() || visibleList_.Empty()) return;
    QString type = kCsvType;
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Export"), DialogFolder(),
                                                      kCsvType + QStringLiteral(";;") + kTsvType, &type);
    if (path.isEmpty()) return;
    const TExportFormat format = type == kTsvType ? TExportFormat::Tsv : TExportFormat::Csv;
    const QString error = ExportListToFile(path, visibleList_, format);
    if (!error.isEmpty()) ShowMessage(this, error);
}

}  // namespace velliqor
