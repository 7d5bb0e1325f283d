// Measures what a user feels of the window, as figures, not test verdicts:
// how long the event loop goes unserved during a load and at its end (the
// bound on repaint and Escape), and how long a re-sort by each column and a
// scroll to the end take with the loaded rows, and how long the chart pane
// takes to count the whole list and a selection, with the longest the event
// loop went unserved meanwhile. Usage: velliqor-uitimings LOG.
// Beside each longest gap it prints how much of it a thread doing nothing but
// sleep went unserved too: what the machine itself withheld (a virtual
// machine's stalls, other processes), which is not the window's doing.

#include "ui/chart/chartpane.h"
#include "ui/main/mainform.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

using namespace velliqor;

namespace {

using TClock = std::chrono::steady_clock;

double MsBetween(TClock::time_point from, TClock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

struct TSpan {
    TClock::time_point From;
    TClock::time_point To;
    double Ms() const { return MsBetween(From, To); }
};

// A thread that sleeps 1 ms at a time and keeps the gaps between its wake-ups.
class TSleeper {
public:
    TSleeper() : thread_([this] { Run(); }) {}
    ~TSleeper()
    {
        stop_.store(true);
        thread_.join();
    }
    TSleeper(const TSleeper&) = delete;
    TSleeper& operator=(const TSleeper&) = delete;

    // The longest part of `span` that was one of its gaps too.
    double SharedMs(const TSpan& span) const
    {
        std::lock_guard lock(mutex_);
        double longest = 0;
        for (const TSpan& gap : gaps_)
            longest = std::max(longest, MsBetween(std::max(gap.From, span.From), std::min(gap.To, span.To)));
        return longest;
    }

private:
    void Run()
    {
        TClock::time_point last = TClock::now();
        while (!stop_.load()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            const TClock::time_point now = TClock::now();
            // Gaps the window could never notice are not kept.
            if (now - last > std::chrono::milliseconds(2)) {
                std::lock_guard lock(mutex_);
                gaps_.push_back({last, now});
            }
            last = now;
        }
    }

    std::atomic<bool> stop_ = false;
    mutable std::mutex mutex_;
    std::vector<TSpan> gaps_;
    std::thread thread_;  // last: it reads the members above
};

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
    TSpan LongestDuringLoad;
    double LongestEndedAtMs = 0;  // since the command
    TSpan LongestAfterLoad;       // the end of the load and the first repaints of the rows
    int Firings = 0;
    double LoadMs = 0;  // from the command to the first firing after the end
};

// Starts the load and serves events until it has ended and 200 ms more.
TGaps LoadAndMeasure(TMainForm& window)
{
    TGaps gaps;
    QElapsedTimer loadClock;
    QEventLoop loop;
    TClock::time_point lastFiring;
    QElapsedTimer sinceEnd;
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const TSpan gap{lastFiring, TClock::now()};
        lastFiring = gap.To;
        ++gaps.Firings;
        if (sinceEnd.isValid()) {
            if (gap.Ms() > gaps.LongestAfterLoad.Ms()) gaps.LongestAfterLoad = gap;
            if (sinceEnd.elapsed() >= 200) loop.quit();
            return;
        }
        if (gap.Ms() > gaps.LongestDuringLoad.Ms()) {
            gaps.LongestDuringLoad = gap;
            gaps.LongestEndedAtMs = static_cast<double>(loadClock.nsecsElapsed()) / 1e6;
        }
        if (!window.Loading()) {
            gaps.LoadMs = static_cast<double>(loadClock.nsecsElapsed()) / 1e6;
            sinceEnd.start();
        }
    });
    tick.start();
    loadClock.start();
    lastFiring = TClock::now();
    window.Action(TMainAction::Open)->trigger();
    // A load that ran to its end inside trigger(): its end is in the next gap.
    if (!window.Loading()) {
        gaps.LoadMs = static_cast<double>(loadClock.nsecsElapsed()) / 1e6;
        sinceEnd.start();
    }
    loop.exec();
    return gaps;
}

// Runs `step`, then serves events, firing a timer every millisecond, until
// the pane has shown its charts: the time that took and the longest gap
// between two firings.
struct TChartTiming {
    double Ms = 0;
    double LongestGapMs = 0;
};

template <class Step>
TChartTiming TimeChart(TMainForm& window, Step step)
{
    TChartTiming timing;
    QEventLoop loop;
    TClock::time_point lastFiring = TClock::now();
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const TClock::time_point now = TClock::now();
        timing.LongestGapMs = std::max(timing.LongestGapMs, MsBetween(lastFiring, now));
        lastFiring = now;
        if (!window.ChartCounting() && window.Action(TMainAction::SaveChart)->isEnabled()) loop.quit();
    });
    const TClock::time_point start = TClock::now();
    step();
    tick.start();
    loop.exec();
    timing.Ms = MsBetween(start, TClock::now());
    return timing;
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

    const TSleeper sleeper;
    const TGaps gaps = LoadAndMeasure(window);

    std::printf("load: %.0f ms, %d visible rows; event loop served %d times, longest gap %.1f ms during the load "
                "(ending %.0f ms in), %.1f ms at its end\n",
                gaps.LoadMs, window.VisibleList().Count(), gaps.Firings, gaps.LongestDuringLoad.Ms(),
                gaps.LongestEndedAtMs, gaps.LongestAfterLoad.Ms());
    std::printf("of these two gaps, a thread that only sleeps went unserved too for %.1f ms and %.1f ms\n",
                sleeper.SharedMs(gaps.LongestDuringLoad), sleeper.SharedMs(gaps.LongestAfterLoad));
    std::printf("status: %s\n", qPrintable(window.StatusText()));

    QHeaderView* header = window.ListView()->horizontalHeader();
    const char* names[] = {"N", "Search phrase", "Hits", "Position", "Score"};
    for (int column : {1, 2, 3, 4, 4, 0}) {
        const double ms = TimeMs(window, [&] { emit header->sectionClicked(column); });
        std::printf("click on \"%s\" (sort code now %d): %.1f ms\n", names[column], SortCodeOf(window.View().Order),
                    ms);
    }
    std::printf("hide single words: %.1f ms\n", TimeMs(window, [&] { window.Action(TMainAction::Word)->trigger(); }));
    std::printf("scroll to the end: %.1f ms\n", TimeMs(window, [&] { window.ListView()->scrollToBottom(); }));
    std::printf("scroll to the top: %.1f ms\n", TimeMs(window, [&] { window.ListView()->scrollToTop(); }));

    // The pane may show from the start, as the settings left it; then the
    // whole list is counted again with the selection cleared.
    const TChartTiming whole = TimeChart(window, [&] {
        window.ListView()->clearSelection();
        if (!window.Action(TMainAction::Chart)->isChecked()) window.Action(TMainAction::Chart)->trigger();
    });
    std::printf("chart of the whole list (%s): %.1f ms, longest gap %.1f ms\n", qPrintable(window.ChartPane()->Title()),
                whole.Ms, whole.LongestGapMs);
    const TChartTiming one = TimeChart(window, [&] {
        window.ListView()->selectionModel()->setCurrentIndex(
            window.ListView()->model()->index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    });
    std::printf("chart of one row (%s): %.1f ms, longest gap %.1f ms\n", qPrintable(window.ChartPane()->Title()),
                one.Ms, one.LongestGapMs);
    const TChartTiming all = TimeChart(window, [&] { window.Action(TMainAction::SelectAll)->trigger(); });
    std::printf("chart of every row selected (%s): %.1f ms, longest gap %.1f ms\n",
                qPrintable(window.ChartPane()->Title()), all.Ms, all.LongestGapMs);
    return 0;
}
