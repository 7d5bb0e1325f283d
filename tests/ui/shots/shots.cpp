// Takes pictures of the main window with a log loaded, with and without its
// chart pane, of the Filters,
// Engines and Date range dialogs, of the row editor and of the About box, so
// a person can look at them: velliqor-shots LOG DIR.
// The file dialog is the only thing replaced: the log comes from the command
// line.

#include "engine/referrers/searchengines.h"
#include "results/view/filter.h"
#include "ui/about/aboutform.h"
#include "ui/chart/chartpane.h"
#include "ui/daterange/daterangeform.h"
#include "ui/engines/engineeditform.h"
#include "ui/engines/enginesform.h"
#include "ui/filter/filterform.h"
#include "ui/main/mainform.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QPixmap>
#include <QTableView>

#include <cstdio>

using namespace velliqor;

namespace {

bool Save(QWidget& widget, const QString& path)
{
    widget.show();
    widget.raise();
    QApplication::processEvents();
    if (!widget.grab().save(path)) {
        std::fprintf(stderr, "velliqor-shots: cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("Velliqor");
    if (argc != 3) {
        std::fprintf(stderr, "usage: velliqor-shots LOG DIR\n");
        return 2;
    }
    const QString log = QString::fromLocal8Bit(argv[1]);
    const QDir folder(QString::fromLocal8Bit(argv[2]));

    TMainForm window;
    window.SetFileChooser([log](QWidget*) { return QStringList{log}; });
    window.show();
    window.Action(TMainAction::Open)->trigger();
    // The load runs on its own thread; its end comes as an event.
    while (window.Loading()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    window.ListView()->selectRow(2);
    const bool chartShown = window.Action(TMainAction::Chart)->isChecked();
    if (chartShown) window.Action(TMainAction::Chart)->trigger();
    bool ok = Save(window, folder.filePath("main-window.png"));

    // The pane with the whole list's charts, in a window large enough to read them.
    window.ListView()->clearSelection();
    window.resize(960, 680);
    window.Action(TMainAction::Chart)->trigger();
    while (window.ChartCounting() || window.ChartPane()->Data().Title.isEmpty())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    ok = Save(window, folder.filePath("main-window-chart.png")) && ok;
    if (!chartShown) window.Action(TMainAction::Chart)->trigger();

    TFilterForm filters(&window, TFilterList{{"shoe", 0},
                                             {"Boot", kFilterCaseSensitive},
                                             {"free", kFilterExclude},
                                             {"DIY", kFilterExclude | kFilterCaseSensitive}});
    ok = Save(filters, folder.filePath("filters-dialog.png")) && ok;
    filters.hide();

    std::vector<TSearchEngine> engines = SearchEngineTable();
    engines.push_back({"Shop", "shop.example/find", {"q=", "s="}, "page=", TPositionMeaning::Page1, 20, true});
    TEnginesForm enginesForm(&window, engines);
    ok = Save(enginesForm, folder.filePath("engines-dialog.png")) && ok;
    enginesForm.hide();

    TEngineEditForm edit(&window, {});
    edit.SetRow(engines.back());
    ok = Save(edit, folder.filePath("engine-edit-dialog.png")) && ok;
    edit.hide();

    TDateRangeForm dateRange(&window, {DayOf(2024, 3, 1), DayOf(2024, 3, 31)},
                             TDaySpan{DayOf(2024, 3, 4), DayOf(2024, 3, 17)});
    ok = Save(dateRange, folder.filePath("date-range-dialog.png")) && ok;
    dateRange.hide();

    TAboutForm about(&window);
    ok = Save(about, folder.filePath("about-box.png")) && ok;
    return ok ? 0 : 1;
}
