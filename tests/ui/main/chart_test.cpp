// The chart pane: View > Chart and its stored state, the room the window
// keeps for it, the charts following the selection and the list, the rows
// behind a rank bar and a phrase, and Save Chart's PNG and SVG files.

#include "support/formtesting.h"
#include "ui/main/mainform.h"
#include "ui/main/resultsmodel.h"

#include "engine/referrers/enginerow.h"
#include "results/chart/chartbuilder.h"
#include "settings/windowframe.h"
#include "support/testfiles.h"
#include "ui/chart/chartpane.h"
#include "ui/chart/picture.h"

#include <QAction>
#include <QApplication>
#include <QAreaSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGraphicsTextItem>
#include <QImage>
#include <QItemSelectionModel>
#include <QLegend>
#include <QLineSeries>
#include <QMap>
#include <QPointer>
#include <QSplitter>
#include <QStackedBarSeries>
#include <QSvgRenderer>
#include <QTableView>
#include <QTest>
#include <QTextDocument>
#include <QXmlStreamReader>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

using namespace velliqor;
using test::DatedSearch;
using test::RunEventsUntil;

namespace {

// red shoes on pages 1 and 4 over two days; blue hat and the one word scarf
// without a position.
std::string SampleLog()
{
    std::string log;
    // Three hits on page 1 on the first day, then one at offset 30 on the second. Each lands in
    // the rank chart's bins 0 and 3, and in the time chart's first two days.
    for (int i = 0; i < 3; ++i) log += DatedSearch("01/Mar/2024", "red+shoes&start=0");
    log += DatedSearch("02/Mar/2024", "Red+Shoes&start=30");
    // A referrer with no start parameter has no position. These two blue hat hits and scarf's one
    // are the three hits in kNoPositionBin. The days 1, 2 and 5 give the time hits 3, 2, 0, 0, 2.
    log += DatedSearch("02/Mar/2024", "blue+hat");
    log += DatedSearch("05/Mar/2024", "blue+hat");
    log += DatedSearch("05/Mar/2024", "scarf");
    return log;
}

// A line without a timestamp, from Google's results page for "x".
std::string UndatedSearch()
{
    // The line has no bracketed timestamp, so a load counts it as a line without a date.
    return "10.0.0.1 - - \"GET / HTTP/1.1\" 200 1 \"https://www.google.com/search?q=x\" \"-\"\n";
}

// The texts a chart shows: all of them, and each by its place around the
// plot, with the bounds of the text itself.
struct ChartTexts {
    // Every visible, non-empty text of the chart, wherever it stands, including titles and legend
    // names.
    QStringList All;
    QMap<QString, QRectF> Below;  // the horizontal axis' labels and title
    QMap<QString, QRectF> Left;   // the counts
};

// Walks the chart's whole item tree and gathers each visible, non-empty text item. Its bounds are
// taken in scene coordinates with the document margin cut away. A text whose top is at or under
// the plot's bottom, and which starts left of the plot's right edge, goes to Below. One wholly
// left of the plot goes to Left. QMap keeps one rectangle per text, so a label shown twice counts
// once, with the bounds met last.
ChartTexts TextsOf(QChart& chart)
{
    ChartTexts texts;
    // plotArea() is in the chart's own coordinates; it is mapped to the scene so that it compares
    // with the texts' scene bounds.
    const QRectF plot = chart.mapRectToScene(chart.plotArea());
    std::function<void(QGraphicsItem&)> walk = [&](QGraphicsItem& item) {
        for (QGraphicsItem* child : item.childItems()) {
            // The walk goes down before the type test, so texts nested under other items, text
            // items among them, are reached as well.
            walk(*child);
            if (child->type() != QGraphicsTextItem::Type || !child->isVisible()) continue;
            auto& text = *static_cast<QGraphicsTextItem*>(child);
            if (text.toPlainText().isEmpty()) continue;
            const qreal margin = text.document()->documentMargin();
            // A text item's bounding rectangle holds the document margin on each side. Trimming it
            // leaves the text's own box, so two labels only count as touching when their letters
            // do.
            const QRectF bounds = text.mapRectToScene(text.boundingRect().adjusted(margin, margin, -margin, -margin));
            texts.All << text.toPlainText();
            // The one pixel of slack lets a label that sits exactly on the plot's edge, give or
            // take rounding, still count as below or left of it.
            if (bounds.top() >= plot.bottom() - 1 && bounds.left() < plot.right())
                texts.Below.insert(text.toPlainText(), bounds);
            else if (bounds.right() <= plot.left() + 1)
                texts.Left.insert(text.toPlainText(), bounds);
        }
    };
    walk(chart);
    return texts;
}

// Tests each pair of rectangles once. Only an intersection over half a pixel both wide and high
// counts. For example, labels at x 0 to 20 and 19.8 to 40 share 0.2 pixels and do not overlap.
bool Overlap(const QMap<QString, QRectF>& texts)
{
    const QList<QRectF> bounds = texts.values();
    for (qsizetype i = 0; i < bounds.size(); ++i) {
        for (qsizetype j = i + 1; j < bounds.size(); ++j) {
            const QRectF both = bounds[i].intersected(bounds[j]);
            if (both.width() > 0.5 && both.height() > 0.5) return true;
        }
    }
    return false;
}

// Whether nothing of the widget is cut off by a widget around it.
bool ShownWhole(const QWidget& widget)
{
    const QWidget* window = widget.window();
    // The widget's rectangle is taken in the window's coordinates, as is each ancestor's below, so
    // they compare directly.
    const QRect rect(widget.mapTo(window, QPoint()), widget.size());
    for (const QWidget* around = widget.parentWidget(); around; around = around->parentWidget()) {
        // Any ancestor up to the window that does not contain the whole rectangle clips the
        // widget.
        if (!QRect(around->mapTo(window, QPoint()), around->size()).contains(rect)) return false;
    }
    return true;
}

// The row of the phrase at the position, or -1.
int RowOf(const TMainForm& form, const char* phrase, std::int32_t position)
{
    const TVisibleList& list = form.VisibleList();
    // A linear search that returns the first match. The phrase is compared exactly, so "red shoes"
    // and "Red Shoes" are different rows.
    for (std::int32_t row = 0; row < list.Count(); ++row)
        if (list[row].Phrase == phrase && list[row].Position == position) return row;
    return -1;
}

QList<int> SelectedRows(const TMainForm& form)
{
    QList<int> rows;
    // selectedRows() follows the selection's order; sorting lets a test compare against a fixed
    // ascending list.
    for (const QModelIndex& index : form.ListView()->selectionModel()->selectedRows()) rows << index.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

bool ChartShows(TMainForm& form, const QString& title)
{
    // Both must hold: the count for the pane has finished, and the pane's title is the one
    // awaited. The result is whether that came about before RunEventsUntil gave up.
    return RunEventsUntil([&] { return !form.ChartCounting() && form.ChartPane()->Title() == title; });
}

// Saves through the Save Chart dialog with the file type of that index.
void SaveChart(TMainForm& form, int type, const QString& path)
{
    // The step runs when the next QFileDialog opens modally and answers it in place of a user.
    test::TDialogSteps steps({{&QFileDialog::staticMetaObject, [&](QDialog* dialog) {
                                   auto* files = static_cast<QFileDialog*>(dialog);
                                   // The type is chosen by the filter's index in the dialog's
                                   // list. The tests pass 0 for PNG and 1 for SVG.
                                   files->selectNameFilter(files->nameFilters().value(type));
                                   // Emitted by hand, so whatever listens for the user's choice of
                                   // filter hears of this one as well.
                                   emit files->filterSelected(files->selectedNameFilter());
                                   if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();
                                   files->selectFile(path);
                                   dialog->accept();
                               }}});
    // The action's enabled state is brought up to date with the chart shown before it is checked
    // and triggered.
    form.UpdateActions();
    QVERIFY(form.Action(TMainAction::SaveChart)->isEnabled());
    form.Action(TMainAction::SaveChart)->trigger();
    // Fails when no file dialog came up to run the step.
    QVERIFY(steps.Done());
}

}  // namespace

class TChartTest : public test::TWindowTestCase {
    Q_OBJECT

private:
    // Writes the log into the test's log folder, shows a new window and opens that file in it.
    std::unique_ptr<TMainForm> LoadedForm(const std::string& log)
    {
        const QString file = WriteLog("access.log", log);
        auto form = std::make_unique<TMainForm>();
        form->show();
        // QVERIFY returns from the function it is in; the lambda lets it do so in a function that
        // returns a value. A failure is still recorded, and the form is returned either way.
        [&] { QVERIFY(test::OpenFiles(*form, {file})); }();
        return form;
    }

private slots:
    void paneFollowsSelection()
    {
        auto form = LoadedForm(SampleLog());
        // A window's first show has the pane hidden and Save Chart off; only the Chart command
        // brings it.
        QVERIFY(form->ChartPane()->isHidden());
        QVERIFY(!form->Action(TMainAction::SaveChart)->isEnabled());
        QCOMPARE(form->Action(TMainAction::Chart)->shortcut(), QKeySequence(Qt::Key_F7));
        form->Action(TMainAction::Chart)->trigger();
        QVERIFY(ChartShows(*form, QStringLiteral("All 4 visible entries, 7 hits")));
        const TChartData& shown = form->ChartPane()->Data();
        QCOMPARE(shown.Rank.size(), std::size_t{1});
        // Bin 0 is page 1, offsets 0 to 9: the three red shoes hits at start=0.
        QCOMPARE(shown.Rank[0].Hits[0], 3);
        // start=30 falls in bin 3, page 4.
        QCOMPARE(shown.Rank[0].Hits[3], 1);
        QCOMPARE(shown.Rank[0].Hits[kNoPositionBin], 3);
        QVERIFY(form->ChartPane()->TimeChart() != nullptr);
        QCOMPARE(shown.TimeHits, (std::vector<std::int64_t>{3, 2, 0, 0, 2}));

        // One row: its entry; then every position of its phrase.
        const int red0 = RowOf(*form, "red shoes", 0);
        // The two lines differ in case, so they make two entries of the list.
        const int red30 = RowOf(*form, "Red Shoes", 30);
        QVERIFY(red0 >= 0 && red30 >= 0);
        form->ListView()->selectionModel()->setCurrentIndex(
            form->Model()->index(red0, 1), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        QVERIFY(ChartShows(*form, QStringLiteral("red shoes: 1 entry, 3 hits")));
        form->UpdateActions();
        // Every position selects each row whose phrase matches the current one, either case, so
        // both red shoes rows end up selected.
        form->Action(TMainAction::EveryPosition)->trigger();
        // min and max give the two rows in the order SelectedRows sorts them.
        QCOMPARE(SelectedRows(*form), (QList<int>{std::min(red0, red30), std::max(red0, red30)}));
        QVERIFY(ChartShows(*form, QStringLiteral("Red Shoes: 2 entries, 4 hits")));

        // A rank bar selects its entries among those shown, and filters nothing.
        emit form->ChartPane()->RankBarClicked(0, 3);
        QCOMPARE(SelectedRows(*form), (QList<int>{red30}));
        // The list still holds all four entries: a bar changes the selection, not the filters.
        QCOMPARE(form->VisibleList().Count(), 4);
        QVERIFY(ChartShows(*form, QStringLiteral("Red Shoes: 1 entry, 1 hit")));

        // Nothing selected: the whole list as the filters leave it.
        form->ListView()->clearSelection();
        QVERIFY(ChartShows(*form, QStringLiteral("All 4 visible entries, 7 hits")));
        // Word drops one entry and one hit, as the one word scarf has.
        form->Action(TMainAction::Word)->trigger();
        QVERIFY(ChartShows(*form, QStringLiteral("All 3 visible entries, 6 hits")));
    }

    void engineRowsPageByTheirOwnSize()
    {
        // The shop's own search shows 20 results a page: its page 2 starts
        // at offset 20, as Google's page 3 does.
        TLoadOptions options;
        // The first row of the built-in table is kept at index 0, and the shop is added as engine
        // 1.
        options.Engines = TSearchEngines(
            {SearchEngineTable().front(), ParseEngineRow("Shop;shop.example.com/search;term=;page=;page1;20")});
        // Page 2 of the shop; at 20 results a page its first result is at offset 20.
        const std::string shopPage2 = "10.0.0.1 - - [01/Mar/2024:10:18:00 +0100] \"GET /hat HTTP/1.1\" 200 512 "
                                      "\"https://shop.example.com/search?term=blue+hat&page=2\" \"Mozilla/5.0\"\n";
        TMainForm form;
        form.SetLoadOptions(options);
        form.show();
        QVERIFY(test::OpenFiles(form,
                                {WriteLog("access.log", shopPage2 + DatedSearch("01/Mar/2024", "blue+hat&start=20"))}));
        form.Action(TMainAction::Chart)->trigger();
        QVERIFY(ChartShows(form, QStringLiteral("All 2 visible entries, 2 hits")));
        const TChartData& shown = form.ChartPane()->Data();
        QCOMPARE(shown.Rank.size(), std::size_t{2});
        QCOMPARE(shown.Rank[0].Hits[2], 1);
        QCOMPARE(shown.Rank[1].Name, QStringLiteral("Shop"));
        QCOMPARE(shown.Rank[1].Hits[1], 1);
        // Worked: the shop's bin 1 is page 2, and 20 results a page cover offsets 20 to 39.
        QCOMPARE(RankBarText(shown, 1, 1), QStringLiteral("Shop: Page 2, offsets 20 to 39: 1 hit"));

        // The shop's bar of page 2 stands for its entry alone.
        emit form.ChartPane()->RankBarClicked(1, 1);
        const QList<int> selected = SelectedRows(form);
        QCOMPARE(selected.size(), 1);
        // Both hits sit at offset 20, yet only the shop's entry, engine 1, is selected by the
        // shop's bar.
        QCOMPARE(form.VisibleList()[selected[0]].Engine, 1);
    }

    void keysChooseARankBar()
    {
        auto form = LoadedForm(SampleLog());
        form->Action(TMainAction::Chart)->trigger();
        QVERIFY(ChartShows(*form, QStringLiteral("All 4 visible entries, 7 hits")));
        form->activateWindow();
        // Key clicks and focus changes below need the window active.
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        auto* rankView = form->findChild<QChartView*>(QStringLiteral("RankChart"));
        QVERIFY(rankView);

        // Of the pane, Tab stops at the rank chart alone: on from there
        // it leaves the pane, and back it comes to the chart.
        rankView->setFocus(Qt::TabFocusReason);
        QTest::keyClick(rankView, Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() && !form->ChartPane()->isAncestorOf(QApplication::focusWidget()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(rankView));
        // Moves focus off the chart, so that its unfocused look can be checked first.
        form->ListView()->setFocus(Qt::TabFocusReason);

        // The focus shows on the chart.
        const QColor mark = form->ChartPane()->palette().color(QPalette::Highlight);
        QCOMPARE(form->ChartPane()->RankChart()->backgroundPen().style(), Qt::NoPen);
        rankView->setFocus(Qt::TabFocusReason);
        QVERIFY(rankView->hasFocus());
        // With focus, the chart's frame is drawn in the palette's highlight color.
        QCOMPARE(form->ChartPane()->RankChart()->backgroundPen().color(), mark);
        QVERIFY(form->ChartPane()->RankChart()->backgroundPen().style() != Qt::NoPen);

        // The arrows go from bar to bar with hits (pages 1, 4 and none),
        // and the bar chosen stands out.
        const auto chosenBars = [&] {
            // Series 0 of the rank chart is its stacked bars, and bar set 0 is the first engine's.
            auto* bars = static_cast<QStackedBarSeries*>(form->ChartPane()->RankChart()->series().value(0));
            return bars->barSets().value(0)->selectedBars();
        };
        QVERIFY(!form->ChartPane()->ChosenBar());
        // Nothing is chosen yet, so Right goes to the first bar with hits, page 1.
        QTest::keyClick(rankView, Qt::Key_Right);
        QCOMPARE(form->ChartPane()->ChosenBar(), (TRankBar{0, 0}));
        QCOMPARE(chosenBars(), QList<int>{0});
        // Bins 1 and 2 have no hits and are passed over.
        QTest::keyClick(rankView, Qt::Key_Right);
        QCOMPARE(form->ChartPane()->ChosenBar(), (TRankBar{0, 3}));
        QTest::keyClick(rankView, Qt::Key_Right);
        // Two presses still end on the no-position bar, so Right does not run on past the last bar
        // with hits.
        QTest::keyClick(rankView, Qt::Key_Right);
        QCOMPARE(form->ChartPane()->ChosenBar(), (TRankBar{0, kNoPositionBin}));
        QTest::keyClick(rankView, Qt::Key_Left);
        QCOMPARE(form->ChartPane()->ChosenBar(), (TRankBar{0, 3}));
        QCOMPARE(chosenBars(), QList<int>{3});

        // Return does what a click does: the bar's entries are selected,
        // and the chart of them keeps the bar chosen.
        QTest::keyClick(rankView, Qt::Key_Return);
        QCOMPARE(SelectedRows(*form), (QList<int>{RowOf(*form, "Red Shoes", 30)}));
        QVERIFY(ChartShows(*form, QStringLiteral("Red Shoes: 1 entry, 1 hit")));
        // The chosen bar outlives the redraw for the new selection.
        QCOMPARE(form->ChartPane()->ChosenBar(), (TRankBar{0, 3}));
        QCOMPARE(chosenBars(), QList<int>{3});
        // Space likewise; out of the chart the marks go.
        form->ListView()->clearSelection();
        QVERIFY(ChartShows(*form, QStringLiteral("All 4 visible entries, 7 hits")));
        QTest::keyClick(rankView, Qt::Key_Left);
        // One Left lands on page 1's bar, whose entry Space then selects.
        QTest::keyClick(rankView, Qt::Key_Space);
        QCOMPARE(SelectedRows(*form), (QList<int>{RowOf(*form, "red shoes", 0)}));
        form->ListView()->setFocus(Qt::TabFocusReason);
        // Losing focus takes away both the frame and the marked bar.
        QCOMPARE(form->ChartPane()->RankChart()->backgroundPen().style(), Qt::NoPen);
        QVERIFY(chosenBars().isEmpty());
    }

    void paneStateIsStored()
    {
        int height = 0;
        {
            auto form = LoadedForm(SampleLog());
            form->Action(TMainAction::Chart)->trigger();
            QVERIFY(RunEventsUntil([&] { return form->ChartPane()->height() > 0; }));
            auto* splitter = form->findChild<QSplitter*>(QStringLiteral("ChartSplitter"));
            const QList<int> sizes = splitter->sizes();
            // Moves 30 pixels from one splitter part to the other, so the pane's height differs
            // from its default.
            splitter->setSizes({sizes[0] + 30, sizes[1] - 30});
            height = form->ChartPane()->height();
            form->close();
        }
        TMainForm next;
        next.show();
        // No file is loaded, so the pane can only be shown because the stored state says so.
        QVERIFY(!next.ChartPane()->isHidden());
        QVERIFY(next.Action(TMainAction::Chart)->isChecked());
        // The stored height is restored once layout has run.
        QVERIFY(RunEventsUntil([&] { return next.ChartPane()->height() == height; }));
        next.Action(TMainAction::Chart)->trigger();
        QVERIFY(next.ChartPane()->isHidden());
    }

    void undatedLogDrawsOnlyTheRankChart()
    {
        auto form = LoadedForm(UndatedSearch());
        form->Action(TMainAction::Chart)->trigger();
        QVERIFY(ChartShows(*form, QStringLiteral("All 1 visible entry, 1 hit")));
        // Without any dated line there is no time axis, and the pane makes no time chart; the rank
        // chart still stands.
        QVERIFY(form->ChartPane()->TimeChart() == nullptr);
        QVERIFY(form->ChartPane()->RankChart() != nullptr);
    }

    void timeNoteWaitsForALoadWithoutDates()
    {
        const QString noHits = QStringLiteral("No hits to draw.");
        TMainForm form;
        form.show();
        form.Action(TMainAction::Chart)->trigger();
        // An empty window counts no hits; the note says so once the count is done.
        QVERIFY(RunEventsUntil([&] { return !form.ChartCounting() && form.ChartPane()->TimeNote() == noHits; }));

        // During a load, whatever the files hold.
        test::TLoadGate gate;
        form.SetLoader(gate.Loader());
        form.StartLoad({WriteLog("undated.log", UndatedSearch())});
        QVERIFY(RunEventsUntil([&] { return gate.Held(); }));
        // With the load held, the count finishes on the old empty list, and the note stays
        // unchanged whatever the file holds.
        QVERIFY(RunEventsUntil([&] { return !form.ChartCounting(); }));
        QCOMPARE(form.ChartPane()->TimeNote(), noHits);
        gate.Release();
        QVERIFY(RunEventsUntil([&] { return !form.Loading(); }));
        QVERIFY(ChartShows(form, QStringLiteral("All 1 visible entry, 1 hit")));
        // Only once the load ends does the note name the missing dates.
        QCOMPARE(form.ChartPane()->TimeNote(), QStringLiteral("No line had a date: hits by time cannot be drawn."));
    }

    void labelsStayWholeAtEverySize()
    {
        TChartData data;
        data.Time = TimeAxisFor({DayOf(2024, 1, 1), DayOf(2024, 4, 30)});
        // One count per point of the time axis, each 40.
        data.TimeHits.assign(static_cast<std::size_t>(data.Time->Points), 40);
        data.Marked = TDaySpan{DayOf(2024, 2, 1), DayOf(2024, 2, 20)};
        for (const char* name : {"Google", "Bing", "DuckDuckGo", "Shop"}) {
            TRankSeries series{0, QString::fromLatin1(name), {}, 10};
            // 250 hits in every bin, for four engines, gives counts big enough to make long axis
            // labels.
            series.Hits.fill(250);
            data.Rank.push_back(series);
            data.Hits += 250 * kRankBinCount;
        }
        // Sized as the window's splitter sizes it, down to its least height.
        QWidget window;
        // The window owns the pane as its parent and deletes it.
        auto& pane = *new TChartPane(&window);
        window.resize(1280, 1000);
        window.show();
        pane.Show(data);
        // From the narrowest window up.
        for (const int width : {300, 360, 420, 480, 640, 960, 1280}) {
            pane.resize(width, 1000);
            QCoreApplication::processEvents();
            // The least height is read after the width is set, as it may depend on the width.
            const int least = pane.minimumSizeHint().height();
            for (const int height : {least, 200, 400}) {
                // A least height over 200 or 400 skips those sizes instead of testing below the
                // least.
                if (height < least) continue;
                pane.resize(width, height);
                // Waits until the resize has taken effect before the texts are read.
                QVERIFY(RunEventsUntil([&] { return pane.size() == QSize(width, height); }));
                const QString size = QStringLiteral("%1x%2").arg(width).arg(height);
                const ChartTexts rank = TextsOf(*pane.RankChart());
                const ChartTexts time = TextsOf(*pane.TimeChart());
                for (const ChartTexts* chart : {&rank, &time}) {
                    for (const QString& text : chart->All)
                        QVERIFY2(!text.contains(QStringLiteral("...")) && !text.contains(QChar(0x2026)),
                                 qPrintable(size + QStringLiteral(": ") + text));
                    QVERIFY2(!Overlap(chart->Below), qPrintable(size));
                    QVERIFY2(!Overlap(chart->Left), qPrintable(size));
                    // At least two counts must stay on the left axis.
                    QVERIFY2(chart->Left.size() >= 2, qPrintable(size));
                }
                QStringList pages;
                for (int bin = 0; bin < kRankBinCount; ++bin) pages << RankBinLabel(bin);
                for (const QString& page : pages) QVERIFY2(rank.Below.contains(page), qPrintable(size + page));
                QVERIFY2(time.Below.size() >= 2, qPrintable(size));
                // The legend names every engine while there is room for it.
                if (width >= 640) {
                    QVERIFY2(pane.RankChart()->legend()->isVisible(), qPrintable(size));
                    for (const TRankSeries& series : data.Rank)
                        QVERIFY2(rank.All.contains(series.Name), qPrintable(size + series.Name));
                }
            }
        }
    }

    // The window cannot be made so small that the pane squeezes its charts
    // or the table; without the pane it can again.
    void windowKeepsRoomForThePane()
    {
        auto form = LoadedForm(SampleLog());
        form->Action(TMainAction::Chart)->trigger();
        QVERIFY(ChartShows(*form, QStringLiteral("All 4 visible entries, 7 hits")));
        const QSize least(kMinimumFrameSize.Width, kMinimumFrameSize.Height);
        // resize() sets the inside size, so the frame's decorations are taken off the outer size
        // wanted.
        const QSize frame = form->frameGeometry().size() - form->size();
        for (const int width : {least.width(), 480, 960}) {
            form->resize(QSize(width, least.height()) - frame);
            QVERIFY(RunEventsUntil([&] {
                // The window does not go under its minimum size, so the awaited size is the wanted
                // one raised to that minimum.
                return form->size() == (QSize(width, least.height()) - frame).expandedTo(form->minimumSize());
            }));
            const QString size = QStringLiteral("%1x%2: ").arg(form->width()).arg(form->height());
            for (const char* name : {"RankChart", "TimeChart"}) {
                const auto* view = form->findChild<QChartView*>(QLatin1String(name));
                QVERIFY(view);
                QVERIFY2(ShownWhole(*view), qPrintable(size + QLatin1String(name)));
                // Each chart view keeps at least kLeastChartSize at every width tried.
                QVERIFY2(view->width() >= kLeastChartSize.width() && view->height() >= kLeastChartSize.height(),
                         qPrintable(size + QLatin1String(name)));
            }
            const QTableView* table = form->ListView();
            // The table must be whole and no lower than its own least height.
            QVERIFY2(ShownWhole(*table) && table->height() >= table->minimumSizeHint().height(), qPrintable(size));
            const ChartTexts rank = TextsOf(*form->ChartPane()->RankChart());
            for (int bin = 0; bin < kRankBinCount; ++bin)
                QVERIFY2(rank.Below.contains(RankBinLabel(bin)), qPrintable(size + RankBinLabel(bin)));
        }

        // With the pane hidden, the window can be brought down to the least frame size exactly.
        form->Action(TMainAction::Chart)->trigger();
        form->resize(least - frame);
        QVERIFY(RunEventsUntil([&] { return form->frameGeometry().size() == least; }));
    }

    void spanBandGoesWithItsChart()
    {
        TChartData data;
        data.Time = TimeAxisFor({DayOf(2024, 3, 1), DayOf(2024, 3, 10)});
        data.TimeHits.assign(10, 2);
        // Days 3 to 5 of the ten make the band.
        data.Marked = TDaySpan{DayOf(2024, 3, 3), DayOf(2024, 3, 5)};
        auto pane = std::make_unique<TChartPane>();
        pane->resize(800, 300);
        pane->show();
        // The band's bounds, of the chart shown, of each redraw, and of the
        // last chart when the pane goes.
        const auto bounds = [&] {
            // The band is the time chart's first series. Any other kind of series gives an empty
            // list, which fails the size checks below.
            auto* band = qobject_cast<QAreaSeries*>(pane->TimeChart()->series().value(0));
            // QPointer becomes null once its object is deleted, which is how the checks below see
            // the bounds go.
            return band ? QList<QPointer<QObject>>{band->upperSeries(), band->lowerSeries()}
                        : QList<QPointer<QObject>>{};
        };
        pane->Show(data);
        const QList<QPointer<QObject>> first = bounds();
        QCOMPARE(first.size(), 2);
        pane->Show(data);
        const QList<QPointer<QObject>> second = bounds();
        QCOMPARE(second.size(), 2);
        // Redrawing the chart deleted the first chart's band bounds.
        for (const QPointer<QObject>& bound : first) QVERIFY(bound.isNull());
        pane.reset();
        // Destroying the pane deletes the last chart's bounds along with it.
        for (const QPointer<QObject>& bound : second) QVERIFY(bound.isNull());
    }

    void chartsFollowThePalette()
    {
        auto form = LoadedForm(SampleLog());
        form->Action(TMainAction::Chart)->trigger();
        QVERIFY(ChartShows(*form, QStringLiteral("All 4 visible entries, 7 hits")));
        QPalette dark = form->ChartPane()->palette();
        dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
        dark.setColor(QPalette::Base, QColor(0x10, 0x10, 0x10));
        dark.setColor(QPalette::Text, QColor(0xee, 0xee, 0xee));
        // Nothing runs between setting the palette and the checks, so the charts must take up the
        // change as it is set.
        form->ChartPane()->setPalette(dark);
        for (QChart* chart : {form->ChartPane()->RankChart(), form->ChartPane()->TimeChart()}) {
            // The chart's background follows Base, and its title follows Text.
            QCOMPARE(chart->backgroundBrush().color(), dark.color(QPalette::Base));
            QCOMPARE(chart->titleBrush().color(), dark.color(QPalette::Text));
        }
    }

    void saveChartWritesSvgAndPng()
    {
        auto form = LoadedForm(SampleLog());
        form->Action(TMainAction::Chart)->trigger();
        QVERIFY(ChartShows(*form, QStringLiteral("All 4 visible entries, 7 hits")));

        // The test's own log folder, where access.log was written.
        const QString svgPath = QDir(QString::fromStdString(logs_->Path())).filePath(QStringLiteral("chart.svg"));
        SaveChart(*form, 1, svgPath);
        QFile svg(svgPath);
        QVERIFY(svg.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&svg);
        bool titled = false;
        while (!xml.atEnd()) {
            xml.readNext();
            // Looks through every text node for the rank chart's title.
            if (xml.isCharacters() && xml.text().contains(QStringLiteral("Hits by result page"))) titled = true;
        }
        // The file must be well-formed XML from start to end.
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QVERIFY(titled);
        QVERIFY(QSvgRenderer(svgPath).isValid());

        // The type comes from the dialog, whatever the name says.
        const QString pngPath = QDir(QString::fromStdString(logs_->Path())).filePath(QStringLiteral("chart.picture"));
        SaveChart(*form, 0, pngPath);
        QImage png;
        // The format is given outright, so loading does not rely on the name's ending.
        QVERIFY(png.load(pngPath, "PNG"));
        // The picture has a fixed size, whatever the size of the window.
        QCOMPARE(png.size(), kChartPictureSize);
        // access.log, chart.svg and chart.picture: Save Chart adds no ending to the name and
        // writes no other file.
        QCOMPARE(QDir(QString::fromStdString(logs_->Path())).entryList(QDir::Files).size(), 3);
    }
};

QTEST_MAIN(TChartTest)
#include "chart_test.moc"
