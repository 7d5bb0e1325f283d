// Measures what a user feels of the window, as figures, not test verdicts:
// how long the event loop goes unserved during a load (the bound on repaint
// and Escape), and how long a re-sort by each column and a scroll to the end
// take with the loaded rows. Usage: velliqor-uitimings LOG.

#include "ui/main/mainform.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>

#include <algorithm>
#include <cstdio>

using namespace velliqor;

namespace {

// Runs `step`, lets the window repaint, and returns the milliseconds taken.
template <class Step>
double TimeMs(TMainForm& window, Step step)
{
    QElapsedTimer clock;
    clock.start();
    step();
    QApplication::processEvents();
    window.ListView()->viewport()->repaint();
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("Velliqor");
    if (argc != 2) {
        std::fprintf(stderr, "usage: velliqor-uitimings LOG\n");
        return 2;
    }
    const QString log = QString::fromLocal8Bit(argv[1]);
    TMainForm window;
    window.SetFileChooser([log](QWidget*) { return QStringList{log}; });
    window.show();
    QApplication::processEvents();

    // A timer that should fire every millisecond: the longest gap between
    // two firings is the longest the window went without serving events.
    QElapsedTimer sinceLast;
    double longestGapMs = 0;
    int firings = 0;
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (window.Loading()) {
            if (firings++ > 0) longestGapMs = std::max(longestGapMs, sinceLast.nsecsElapsed() / 1e6);
            sinceLast.start();
        }
    });
    tick.start();
    QElapsedTimer loadClock;
    loadClock.start();
    window.Action(TMainAction::Open)->trigger();
    const double loadMs = loadClock.nsecsElapsed() / 1e6;
    tick.stop();

    std::printf("load: %.0f ms, %d visible rows; event loop served %d times, longest gap %.1f ms\n", loadMs,
                window.VisibleList().Count(), firings, longestGapMs);
    std::printf("status: %s\n", qPrintable(window.StatusText()));

    QHeaderView* header = window.ListView()->horizontalHeader();
    const char* names[] = {"N", "Search phrase", "Hits", "Position", "Score"};
    for (int column : {1, 2, 3, 4, 4, 0}) {
        const double ms = TimeMs(window, [&] { emit header->sectionClicked(column); });
        std::printf("click on \"%s\" (sort code now %d): %.1f ms\n", names[column], window.SortCode(), ms);
    }
    std::printf("scroll to the end: %.1f ms\n", TimeMs(window, [&] { window.ListView()->scrollToBottom(); }));
    std::printf("scroll to the top: %.1f ms\n", TimeMs(window, [&] { window.ListView()->scrollToTop(); }));
    return 0;
}
