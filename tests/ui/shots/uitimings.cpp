// Measures what a user feels of the window, as figures, not test verdicts:
// how long the event loop goes unserved during a load and at its end (the
// bound on repaint and Escape), and how long a re-sort by each column and a
// scroll to the end take with the loaded rows. Usage: velliqor-uitimings LOG.

#include "ui/main/mainform.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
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

// The gaps between the firings of a timer that should fire every millisecond:
// the longest is the longest the window went without serving events.
struct TGaps {
    double LongestDuringLoadMs = 0;
    double LongestEndedAtMs = 0;  // since the command
    double LongestAfterLoadMs = 0;  // the end of the load and the first repaints of the rows
    int Firings = 0;
    double LoadMs = 0;  // from the command to the first firing after the end
};

// Starts the load and serves events until it has ended and 200 ms more.
TGaps LoadAndMeasure(TMainForm& window)
{
    TGaps gaps;
    QElapsedTimer loadClock;
    QEventLoop loop;
    QElapsedTimer sinceLast;
    QElapsedTimer sinceEnd;
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const double gapMs = static_cast<double>(sinceLast.nsecsElapsed()) / 1e6;
        sinceLast.start();
        ++gaps.Firings;
        if (sinceEnd.isValid()) {
            gaps.LongestAfterLoadMs = std::max(gaps.LongestAfterLoadMs, gapMs);
            if (sinceEnd.elapsed() >= 200) loop.quit();
            return;
        }
        if (gapMs > gaps.LongestDuringLoadMs) {
            gaps.LongestDuringLoadMs = gapMs;
            gaps.LongestEndedAtMs = static_cast<double>(loadClock.nsecsElapsed()) / 1e6;
        }
        if (!window.Loading()) {
            gaps.LoadMs = static_cast<double>(loadClock.nsecsElapsed()) / 1e6;
            sinceEnd.start();
        }
    });
    tick.start();
    loadClock.start();
    sinceLast.start();
    window.Action(TMainAction::Open)->trigger();
    // A load that ran to its end inside trigger(): its end is in the next gap.
    if (!window.Loading()) {
        gaps.LoadMs = static_cast<double>(loadClock.nsecsElapsed()) / 1e6;
        sinceEnd.start();
    }
    loop.exec();
    return gaps;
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

    const TGaps gaps = LoadAndMeasure(window);

    std::printf("load: %.0f ms, %d visible rows; event loop served %d times, longest gap %.1f ms during the load "
                "(ending %.0f ms in), %.1f ms at its end\n",
                gaps.LoadMs, window.VisibleList().Count(), gaps.Firings, gaps.LongestDuringLoadMs,
                gaps.LongestEndedAtMs, gaps.LongestAfterLoadMs);
    std::printf("status: %s\n", qPrintable(window.StatusText()));

    QHeaderView* header = window.ListView()->horizontalHeader();
    const char* names[] = {"N", "Search phrase", "Hits", "Position", "Score"};
    for (int column : {1, 2, 3, 4, 4, 0}) {
        const double ms = TimeMs(window, [&] { emit header->sectionClicked(column); });
        std::printf("click on \"%s\" (sort code now %d): %.1f ms\n", names[column], SortCodeOf(window.View().Order), ms);
    }
    std::printf("hide single words: %.1f ms\n",
                TimeMs(window, [&] { window.Action(TMainAction::Word)->trigger(); }));
    std::printf("scroll to the end: %.1f ms\n", TimeMs(window, [&] { window.ListView()->scrollToBottom(); }));
    std::printf("scroll to the top: %.1f ms\n", TimeMs(window, [&] { window.ListView()->scrollToTop(); }));
    return 0;
}
