// The commands that write the table out: Export writes the visible list, in
// the order shown; Save Results keeps the whole table for a later load; Save
// Chart writes the charts shown. The save dialogs start in a folder of their
// own.

#include "mainform.h"

#include "savefiledialog.h"

#include "engine/resultsfile/resultsfile.h"
#include "results/files/exportfile.h"
#include "results/files/savetarget.h"
#include "settings/lastfolder.h"
#include "ui/chart/chartpane.h"
#include "ui/chart/picture.h"
#include "ui/common/messageboxes.h"

#include <QFile>
#include <QFileInfo>

namespace velliqor {

namespace {

const TSaveFileType kCsvType{QStringLiteral("CSV files (*.csv)"), QStringLiteral("csv")};
const TSaveFileType kTsvType{QStringLiteral("TSV files, as copied TAB-delimited (*.tsv)"), QStringLiteral("tsv")};
const TSaveFileType kResultsType{QStringLiteral("Results files (*.vqr)"), QString::fromLatin1(kResultsFileSuffix + 1)};
const TSaveFileType kPngType{QStringLiteral("PNG images (*.png)"), QStringLiteral("png")};
const TSaveFileType kSvgType{QStringLiteral("SVG images (*.svg)"), QStringLiteral("svg")};

}  // namespace

std::optional<TSaveFileChoice> TMainForm::ChooseSaveFile(const QString& caption,
                                                         std::initializer_list<TSaveFileType> types)
{
    const QString folder = QFile::decodeName(SaveStartFolder(lastSaveFolder_, lastFolder_).c_str());
    std::optional<TSaveFileChoice> file =
        ChooseFileToSave(this, caption, folder, SuggestedSaveStem(loads_->LoadedFiles()), types);
    if (file) lastSaveFolder_ = QFile::encodeName(QFileInfo(file->Path).absolutePath()).toStdString();
    return file;
}

void TMainForm::ExportActionExecute()
{
    if (Loading() || visibleList_.Empty()) return;
    const std::optional<TSaveFileChoice> file = ChooseSaveFile(QStringLiteral("Export"), {kCsvType, kTsvType});
    if (!file) return;
    const TExportFormat format = file->Filter == kTsvType.Filter ? TExportFormat::Tsv : TExportFormat::Csv;
    const QString error = ExportListToFile(file->Path, visibleList_, format);
    if (!error.isEmpty()) ShowError(this, error);
}

// The whole table, whatever the view or the span of days shows: a later load
// adds new logs to it as though they were read with its own.
void TMainForm::SaveResultsActionExecute()
{
    if (Loading() || !loads_->CanSaveResults()) return;
    const std::optional<TSaveFileChoice> file = ChooseSaveFile(QStringLiteral("Save Results"), {kResultsType});
    if (!file) return;
    const QString error = loads_->SaveResults(file->Path);
    if (!error.isEmpty()) ShowError(this, error);
}

void TMainForm::SaveChartActionExecute()
{
    if (Loading() || !resultsPane_->ChartCurrent()) return;
    const std::optional<TSaveFileChoice> file = ChooseSaveFile(QStringLiteral("Save Chart"), {kPngType, kSvgType});
    if (!file) return;
    const TPictureType type = file->Filter == kSvgType.Filter ? TPictureType::Svg : TPictureType::Png;
    const TChartPane* pane = ChartPane();
    const QString error = SaveChartPicture(file->Path, type, pane->Data(), pane->palette());
    if (!error.isEmpty()) ShowError(this, error);
}

}  // namespace velliqor
