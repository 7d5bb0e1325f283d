/*
 * Drives the main window through Qt Test, one fresh window per slot. MakeForm shows and activates
 * the window. Log files come from WriteLog and are opened with test::OpenFiles, which serves
 * events until the load ends. The checks then read the table model, the actions' enabled and
 * checked states, the status bar, the title and the clipboard. Slots that need a load still
 * running install a TLoadGate's loader with small chunks and trigger Open, so the window can be
 * inspected mid-load. TModalCloser answers modal boxes, and locale, folder and settings changes
 * are undone by scope guards.
 */
#include "support/formtesting.h"
#include "ui/main/mainactions.h"
#include "ui/main/mainform.h"
#include "ui/main/progresswidget.h"
#include "ui/main/resultsmodel.h"

#include "engine/table/ranges.h"
#include "results/rows/copytext.h"
#include "results/rows/rowtexts.h"
#include "support/standardinput.h"
#include "support/testfiles.h"
#include "ui/about/version.h"
#include "ui/find/findform.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QUrl>
#include <QWindow>

#include <QDir>
#include <QEnterEvent>
#include <QHelpEvent>
#include <QLabel>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStatusBar>
#include <QToolTip>

#include <clocale>
#include <functional>
#include <map>
#include <memory>
#include <set>

using namespace velliqor;

namespace {

using test::LogLine;
using test::RunEventsUntil;
using test::TLoadGate;
using test::TModalCloser;

// Builds one log line whose referrer is a search URL carrying the query. A '+' in the query is a
// blank in the table's phrase ("red+shoes" shows as "red shoes"), and a start parameter becomes
// the Position cell.
std::string Search(const std::string& query) { return LogLine("https://www.google.com/search?q=" + query); }

// Three phrases at known counts among lines that carry none.
struct TSample {
    // The raw log bytes, written to disk unchanged (plain or gzipped).
    std::string Bytes;
    // The line count the load summary is expected to report for these bytes.
    std::int64_t Lines = 0;
    // The pair holds the Hits and Position cell texts; the empty position belongs to a phrase
    // whose lines carry no start parameter.
    std::map<QString, std::pair<QString, QString>> Rows;  // phrase -> hits, position texts
};

// Gives a sample of three rows: "red shoes" 3 hits at 10, "blue" 1 hit at 20 and "green tea" 2
// hits with no position.
TSample SmallSample()
{
    TSample s;
    // Three identical lines add up to one row with 3 hits rather than three rows.
    for (int i = 0; i < 3; ++i) s.Bytes += Search("red+shoes&start=10");
    s.Bytes += Search("blue&start=20");
    // Lines that yield no phrase: a "-" referrer, an empty CRLF line, a blank-only line and a
    // non-search URL with a q parameter. None of them adds a row, so the table has exactly the
    // three phrases of Rows.
    s.Bytes += LogLine("-");
    s.Bytes += "\r\n  \n";
    for (int i = 0; i < 2; ++i) s.Bytes += Search("green+tea");
    s.Bytes += LogLine("https://example.org/?q=not+google");
    s.Lines = 8;
    s.Rows = {{"red shoes", {"3", "10"}}, {"blue", {"1", "20"}}, {"green tea", {"2", ""}}};
    return s;
}

// Many chunks' worth of distinct phrases, so a load lets events run often.
std::string BigLog(int phrases)
{
    std::string bytes;
    // Each index gives a distinct phrase with one hit, so a load of N phrases ends with exactly N
    // rows. The 3000-row checks further down rely on this.
    for (int i = 0; i < phrases; ++i) bytes += Search("phrase+" + std::to_string(i));
    return bytes;
}

// Reads the display text of one cell through the model, as the view would show it.
QString Cell(const TMainForm& form, int row, int column)
{
    // No role is given, so this is the DisplayRole text, e.g. "25%" rather than a count once
    // percentages are on.
    return form.Model()->data(form.Model()->index(row, column)).toString();
}

}  // namespace

// Each private slot gets its own window from MakeForm, which is destroyed when the slot returns.
// Qt Test calls each _data slot first to build the rows its namesake reads with QFETCH.
class TMainFormTest : public test::TWindowTestCase {
    Q_OBJECT

private:
    // Returns the window shown and active. A failed wait is recorded as a failure, but the window
    // is still returned.
    std::unique_ptr<TMainForm> MakeForm()
    {
        auto form = std::make_unique<TMainForm>();
        form->show();
        // Active, so that keys and focus reach the table as the user's would.
        form->activateWindow();
        // QVERIFY returns from the enclosing function, which must return void, so it runs inside a
        // lambda here rather than in MakeForm itself.
        [&] { QVERIFY(QTest::qWaitForWindowActive(form.get())); }();
        return form;
    }

    // Opens the files and serves events until the load has ended.
    static void Load(TMainForm& form, const QStringList& files) { QVERIFY(test::OpenFiles(form, files)); }

    // Opens the chosen files in small chunks and serves events until the
    // gate holds the load.
    static void StartHeldLoad(TMainForm& form, TLoadGate& gate)
    {
        TLoadOptions options;
        // With 4096-byte chunks a 3000-phrase log spans many chunks, so the gate can hold the
        // loader part way through while events still run between chunks.
        options.ChunkSize = 4096;
        form.SetLoadOptions(options);
        // The gate's loader replaces the window's own loader. The files themselves still come from
        // the file chooser the caller has set before this call.
        form.SetLoader(gate.Loader());
        form.Action(TMainAction::Open)->trigger();
        // The load must count as running as soon as Open returns; the callers' later checks on the
        // title and the panels rely on that.
        QVERIFY(form.Loading());
        // Until the gate reports the loader held, the window's progress, title and actions are not
        // yet in their mid-load state.
        QVERIFY(RunEventsUntil([&] { return gate.Held(); }));
    }

private slots:
    void startsWithTitleColumnsAndSize()
    {
        auto form = MakeForm();
        // Before any load the title is the program name and version alone; a load puts the file's
        // name in front of it.
        QCOMPARE(form->windowTitle(), QStringLiteral("Velliqor ") + GetVersionString(false));
        // The designed inside; the minimum is the outer one.
        QCOMPARE(form->size(), QSize(592, 354));
        // minimumSize is of the client area, so the frame margins are added to compare with the
        // outer minimum.
        QCOMPARE(form->minimumSize().grownBy(form->windowHandle()->frameMargins()), QSize(300, 250));
        const QStringList captions = {"N", "Search phrase", "Hits", "Position", "Score"};
        // Section widths in pixels, in the caption order above.
        const int widths[] = {50, 300, 50, 50, 70};
        QCOMPARE(form->Model()->columnCount(), captions.size());
        for (int column = 0; column < captions.size(); ++column) {
            QCOMPARE(form->Model()->headerData(column, Qt::Horizontal).toString(), captions[column]);
            QCOMPARE(form->ListView()->horizontalHeader()->sectionSize(column), widths[column]);
        }
        // The leading blank is part of the panel's text, as in every status text checked below.
        QCOMPARE(form->ProgressPanel()->Text(), QStringLiteral(" Ready"));
        QCOMPARE(form->ProgressPanel()->width(), 100);
        // Code 4 is the score column's order (see the header-click rows), not reversed, so a new
        // window lists by score.
        QCOMPARE(SortCodeOf(form->View().Order), 4);
    }

    // The list panel, at any window size: 8 pixels in from the left and the
    // right, 11 below the tool bar and 5 above the status bar; a 3-pixel
    // splitter along its right edge and the table filling the rest while
    // the chart pane below it is hidden.
    void listPanelLayout()
    {
        auto form = MakeForm();
        QWidget* panel = form->centralWidget();
        QCOMPARE(panel->objectName(), QStringLiteral("MainPanel"));
        auto* splitter = panel->findChild<QWidget*>(QStringLiteral("Splitter"));
        QVERIFY(splitter);
        // Checked at the designed size and at a larger one, so the margins stay fixed in pixels
        // rather than scaling with the window.
        for (const QSize size : {QSize(592, 354), QSize(900, 600)}) {
            form->resize(size);
            // Window-system resizes can arrive late, so QTRY_ waits for them before the geometry
            // is read.
            QTRY_COMPARE(form->size(), size);
            // right() is inclusive, hence the extra 1: the splitter's last pixel column lies 8
            // pixels in from the panel's right edge.
            QTRY_COMPARE(splitter->geometry().right(), panel->width() - 8 - 1);
            auto* tableArea = panel->findChild<QWidget*>(QStringLiteral("ChartSplitter"));
            QVERIFY(tableArea);
            const QRect list = tableArea->geometry();
            // The table covers the whole ChartSplitter area from its origin, so the hidden chart
            // pane takes no room.
            QCOMPARE(form->ListView()->geometry(), QRect(QPoint(0, 0), list.size()));
            QCOMPARE(list.topLeft(), QPoint(8, 11));
            QCOMPARE(list.bottom(), panel->height() - 5 - 1);
            // The splitter starts one pixel right of the list's last column, 3 pixels wide, with
            // the list's top and height.
            QCOMPARE(splitter->geometry(), QRect(list.right() + 1, list.top(), 3, list.height()));
            QVERIFY(splitter->isVisible());
        }
    }

    // Every command has its row in the table the window makes its actions
    // from, and no key is shared by two commands (Qt would start neither).
    void actionTableHoldsEachCommandOnce()
    {
        std::set<int> commands;
        for (const TActionDefinition& definition : MainActionDefinitions())
            commands.insert(static_cast<int>(definition.Action));
        // Duplicate rows collapse in the set, so the size equals kMainActionCount only when the
        // table holds that many distinct commands.
        QCOMPARE(commands.size(), static_cast<std::size_t>(kMainActionCount));

        auto form = MakeForm();
        QMap<QString, QStringList> byKey;
        for (int command = 0; command < kMainActionCount; ++command) {
            QAction* action = form->Action(static_cast<TMainAction>(command));
            QVERIFY(action);
            // Each key's text collects the names of the actions that bind it; a list longer than
            // one is a conflict.
            for (const QKeySequence& key : action->shortcuts()) byKey[key.toString()] << action->objectName();
        }
        QStringList shared;
        for (auto key = byKey.cbegin(); key != byKey.cend(); ++key)
            if (key.value().size() > 1) shared << key.key() + ": " + key.value().join(' ');
        // Comparing with an empty list prints every conflict, as "key: names", when the check
        // fails.
        QCOMPARE(shared, QStringList());
    }

    void actionDefinitions_data()
    {
        QTest::addColumn<int>("row");
        const auto& definitions = MainActionDefinitions();
        for (std::size_t row = 0; row < definitions.size(); ++row)
            QTest::newRow(definitions[row].Name) << static_cast<int>(row);
    }

    // Each action as its row of the table has it.
    void actionDefinitions()
    {
        QFETCH(int, row);
        const TActionDefinition& definition = MainActionDefinitions()[static_cast<std::size_t>(row)];
        const QString name = QString::fromLatin1(definition.Name);
        const QString caption = QString::fromLatin1(definition.Caption);
        const QString hint = QString::fromLatin1(definition.Hint);
        const bool hasImage = definition.Image.has_value();
        auto form = MakeForm();
        QAction* a = form->Action(definition.Action);
        // The action the window hands out is the child found under the definition's name.
        QCOMPARE(a, form->findChild<QAction*>(name));
        QCOMPARE(a->property("category").toString(), QString::fromLatin1(definition.Category));
        QCOMPARE(a->text(), caption);
        QCOMPARE(a->shortcut(), definition.Shortcut);
        QCOMPARE(a->isCheckable(), definition.Checkable);
        // An icon is present exactly when the definition has an image.
        QCOMPARE(!a->icon().isNull(), hasImage);
        // A 20×20 pixmap must render, so the image behind the icon is really loaded.
        if (hasImage) QVERIFY(!a->icon().pixmap(20, 20).isNull());
        // The filter hint follows the filters and is checked with them.
        if (definition.Action != TMainAction::Filter) {
            QCOMPARE(a->statusTip(), hint);
            // With no hint, the tool tip is the caption with its mnemonic '&' taken out, e.g.
            // "&Find" would give "Find".
            QCOMPARE(a->toolTip(), hint.isEmpty() ? QString(caption).remove(QLatin1Char('&')) : hint);
        }
    }

    void toolBarAndMenus()
    {
        auto form = MakeForm();
        auto* bar = form->findChild<QToolBar*>(QStringLiteral("ToolBar"));
        QVERIFY(bar);
        const QList<QAction*> items = bar->actions();
        QStringList names;
        // Separators appear as "-", so the expected list also pins where the groups break.
        for (QAction* item : items) names << (item->isSeparator() ? QStringLiteral("-") : item->objectName());
        QCOMPARE(names, QStringList({"-", "OpenAction", "StopAction", "FilterAction", "-", "SelectAllAction",
                                     "CopyAction", "-", "FindAction", "MoreAction", "-", "WordAction", "PercAction",
                                     "-", "ExitAction", "-", "AboutAction"}));
        QStringList menus;
        for (QAction* menu : form->menuBar()->actions()) {
            QStringList entries;
            // Each menu-bar action owns a QMenu; its entries are listed in order, with separators
            // as "-".
            for (QAction* entry : menu->menu()->actions())
                entries << (entry->isSeparator() ? QStringLiteral("-") : entry->objectName());
            menus << menu->text() + ": " + entries.join(' ');
        }
        QCOMPARE(menus, QStringList({"&File: OpenAction RecentFilesMenu ReloadAction StopAction ExportAction "
                                     "SaveResultsAction SaveChartAction "
                                     "FilterAction EnginesAction - "
                                     "ExitAction",
                                     "&Edit: CopyAction - FindAction MoreAction - SelectAllAction",
                                     "&View: ByPhAction ByHitAction ByPosAction ByRatAction ByEngAction ByRevAction - "
                                     "WordAction PercAction NotProvidedAction - DateRangeAction ChartAction",
                                     "&Options: OptsTabDelimAction SiteHostAction", "&Help: AboutAction"}));
        auto* popup = form->findChild<QMenu*>(QStringLiteral("PopupMenu"));
        QVERIFY(popup);
        // The popup holds the same QAction objects the window uses elsewhere, compared by pointer,
        // in this order.
        QCOMPARE(popup->actions(),
                 QList<QAction*>({form->Action(TMainAction::Copy), form->Action(TMainAction::SelectAll),
                                  form->Action(TMainAction::EveryPosition)}));
    }

    // Alt and a letter reach one entry of a menu; the View menu's H, which
    // both Sort by Hits and Hide single words have from their first design,
    // is the one letter shared.
    void menuAcceleratorsAreDistinct()
    {
        auto form = MakeForm();
        QStringList shared;
        const auto collect = [&shared](const QString& where, const QList<QAction*>& entries) {
            QMap<QString, QStringList> byLetter;
            for (QAction* entry : entries) {
                // mnemonic() turns the '&'-marked letter of the text into Alt plus that letter,
                // and gives an empty sequence when there is none.
                const QKeySequence mnemonic = QKeySequence::mnemonic(entry->text());
                if (!entry->isSeparator() && !mnemonic.isEmpty())
                    byLetter[mnemonic.toString()]
                        << (entry->objectName().isEmpty() ? entry->text() : entry->objectName());
            }
            for (auto letter = byLetter.cbegin(); letter != byLetter.cend(); ++letter)
                if (letter.value().size() > 1) shared << where + ": " + letter.key() + " " + letter.value().join(' ');
        };
        // The menu titles form a group of their own, checked before the entries of each menu.
        collect(QStringLiteral("menu bar"), form->menuBar()->actions());
        for (QAction* menu : form->menuBar()->actions()) collect(menu->text(), menu->menu()->actions());
        // Exactly one clash may exist: Alt+H in the View menu, shared by ByHitAction and
        // WordAction.
        QCOMPARE(shared, QStringList{"&View: Alt+H ByHitAction WordAction"});
    }

    void exitKeysCloseTheWindow_data()
    {
        QTest::addColumn<QKeyCombination>("key");
        QTest::newRow("Alt+X") << QKeyCombination(Qt::AltModifier, Qt::Key_X);
        QTest::newRow("Ctrl+Q") << QKeyCombination(Qt::ControlModifier, Qt::Key_Q);
    }

    void exitKeysCloseTheWindow()
    {
        QFETCH(QKeyCombination, key);
        auto form = MakeForm();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        // The key goes to the table, so both exit shortcuts must work while the list has the
        // focus.
        QTest::keyClick(form->ListView(), key.key(), key.keyboardModifiers());
        // Once the key is handled, the window is expected to be hidden.
        QVERIFY(!form->isVisible());
    }

    void enableRulesBeforeAndAfterLoad_data()
    {
        QTest::addColumn<int>("action");
        QTest::addColumn<bool>("before");
        QTest::addColumn<bool>("after");
        // Adds a row holding the command and whether it is enabled before a load and after one.
        auto row = [](const char* name, TMainAction a, bool before, bool after) {
            QTest::newRow(name) << static_cast<int>(a) << before << after;
        };
        row("open", TMainAction::Open, true, true);
        row("reload", TMainAction::Reload, false, true);
        // Test::OpenFiles waits for the load to end, so Stop is off at both checks.
        row("stop (no load running)", TMainAction::Stop, false, false);
        row("filter", TMainAction::Filter, true, true);
        row("engines", TMainAction::Engines, true, true);
        row("exit", TMainAction::Exit, true, true);
        row("about", TMainAction::About, true, true);
        row("tab-delimited", TMainAction::OptsTabDelim, true, true);
        // Copy needs selected rows, and a load selects none.
        row("copy (nothing selected)", TMainAction::Copy, false, false);
        row("select all", TMainAction::SelectAll, false, true);
        row("find", TMainAction::Find, false, true);
        row("export", TMainAction::Export, false, true);
        // Find Again needs an earlier search.
        row("find again (no search)", TMainAction::More, false, false);
        row("hide single words", TMainAction::Word, false, true);
        row("percent", TMainAction::Perc, false, true);
        row("by phrase", TMainAction::ByPh, false, true);
        row("by hits", TMainAction::ByHit, false, true);
        row("by position", TMainAction::ByPos, false, true);
        row("by rating", TMainAction::ByRat, false, true);
        // Sorting by engine stays off after the load, the row name giving the reason: one engine
        // on.
        row("by engine (one engine on)", TMainAction::ByEng, false, false);
        row("reverse", TMainAction::ByRev, false, true);
        row("date range (dated lines)", TMainAction::DateRange, false, true);
    }

    void enableRulesBeforeAndAfterLoad()
    {
        QFETCH(int, action);
        QFETCH(bool, before);
        QFETCH(bool, after);
        auto form = MakeForm();
        QAction* a = form->Action(static_cast<TMainAction>(action));
        // Called directly so the states are current without waiting for idle updates;
        // updatesRunWhenIdle covers the idle path.
        form->UpdateActions();
        QCOMPARE(a->isEnabled(), before);
        Load(*form, {WriteLog("access.log", SmallSample().Bytes)});
        form->UpdateActions();
        QCOMPARE(a->isEnabled(), after);
    }

    // The update handlers run on their own once the event loop waits.
    void updatesRunWhenIdle()
    {
        auto form = MakeForm();
        Load(*form, {WriteLog("access.log", SmallSample().Bytes)});
        QAction* copy = form->Action(TMainAction::Copy);
        QAction* selectAll = form->Action(TMainAction::SelectAll);
        // A load selects nothing, so Copy is off.
        QVERIFY(!copy->isEnabled());
        form->Action(TMainAction::SelectAll)->trigger();
        // UpdateActions is not called here: the idle handlers alone must turn Copy on and Select
        // All off once all rows are selected.
        QVERIFY(RunEventsUntil([&] { return copy->isEnabled() && !selectAll->isEnabled(); }));
        // Taking row 1 out leaves a partial selection, so Select All must come back on.
        form->ListView()->selectionModel()->select(form->Model()->index(1, 0),
                                                   QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
        QVERIFY(RunEventsUntil([&] { return selectAll->isEnabled(); }));
    }

    void loadsPlainAndGzipLogs_data()
    {
        QTest::addColumn<bool>("gzip");
        QTest::newRow("plain") << false;
        QTest::newRow("gzip") << true;
    }

    void loadsPlainAndGzipLogs()
    {
        QFETCH(bool, gzip);
        const TSample sample = SmallSample();
        // The same sample, plain or gzipped, must give the same rows.
        const QString path =
            WriteLog(gzip ? "access.log.gz" : "access.log", gzip ? test::Gzip(sample.Bytes) : sample.Bytes);
        auto form = MakeForm();
        const QString title = form->windowTitle();
        Load(*form, {path});
        QCOMPARE(form->Model()->rowCount(), static_cast<int>(sample.Rows.size()));
        for (int row = 0; row < form->Model()->rowCount(); ++row) {
            // The N column numbers the shown rows from 1.
            QCOMPARE(Cell(*form, row, kColumnNumber), QString::number(row + 1));
            const QString phrase = Cell(*form, row, kColumnPhrase);
            // The default order is not pinned here, so each row is matched to the sample by its
            // phrase.
            QVERIFY2(sample.Rows.count(phrase), qPrintable(phrase));
            QCOMPARE(Cell(*form, row, kColumnHits), sample.Rows.at(phrase).first);
            QCOMPARE(Cell(*form, row, kColumnPosition), sample.Rows.at(phrase).second);
        }
        // The summary starts with the sample's line count; the rest of the text (time and rate)
        // varies between runs.
        QVERIFY2(form->StatusText().startsWith(QStringLiteral(" Parsed %1 lines for ").arg(sample.Lines)),
                 qPrintable(form->StatusText()));
        // The title names the file read.
        QCOMPARE(form->windowTitle(), QFileInfo(path).fileName() + QStringLiteral(" - ") + title);
        // Once the load is over the panel no longer shows progress and the window no longer
        // reports loading.
        QVERIFY(!form->ProgressPanel()->ShowsProgress());
        QVERIFY(!form->Loading());
    }

    // What the load read past is told after the summary, naming each file,
    // and the log in it is shown.
    void showsTheLoadsWarningsAfterItsSummary()
    {
        const TSample sample = SmallSample();
        // One newline byte after the gzip stream makes the trailing data the warning reports as "1
        // byte".
        const QString trailing = WriteLog("a.log.gz", test::Gzip(sample.Bytes) + "\n");
        // A leading NUL byte makes b.log read as binary, yet its lines still count, as the
        // threefold line figure below shows.
        const QString binary = WriteLog("b.log", std::string(1, '\0') + sample.Bytes);
        auto form = MakeForm();
        Load(*form, {trailing, WriteLog("c.log", sample.Bytes), binary});
        QCOMPARE(form->Model()->rowCount(), static_cast<int>(sample.Rows.size()));
        const QString status = form->StatusText();
        // All three files add their lines: three times the sample's count.
        QVERIFY2(status.startsWith(QStringLiteral(" Parsed %1 lines for ").arg(3 * sample.Lines)), qPrintable(status));
        QVERIFY2(
            status.endsWith(QStringLiteral("; Ignored 1 byte after the compressed data in file \"%1\"; File \"%2\" "
                                           "does not look like text")
                                .arg(trailing, binary)),
            qPrintable(status));
    }

    // Several files make one table; a second load replaces the first.
    void loadsSeveralFilesAsOneTable()
    {
        const TSample sample = SmallSample();
        auto form = MakeForm();
        Load(*form, {WriteLog("a.log", sample.Bytes), WriteLog("b.log.gz", test::Gzip(sample.Bytes))});
        QCOMPARE(form->Model()->rowCount(), static_cast<int>(sample.Rows.size()));
        for (int row = 0; row < form->Model()->rowCount(); ++row) {
            const QString phrase = Cell(*form, row, kColumnPhrase);
            // Two copies of the sample double each count: "red shoes" 3 becomes 6.
            QCOMPARE(Cell(*form, row, kColumnHits), QString::number(2 * sample.Rows.at(phrase).first.toInt()));
        }
        QVERIFY(form->StatusText().startsWith(QStringLiteral(" Parsed %1 lines").arg(2 * sample.Lines)));
        // With more than one file the title names the first and counts the others.
        QCOMPARE(form->windowTitle(), QStringLiteral("a.log and 1 more - Velliqor ") + GetVersionString(false));
        // The second load replaces the table, leaving only its own phrase.
        Load(*form, {WriteLog("c.log", Search("purple"))});
        QCOMPARE(form->Model()->rowCount(), 1);
        QCOMPARE(Cell(*form, 0, kColumnPhrase), QStringLiteral("purple"));
    }

    void failedLoadLeavesWindowUsable_data()
    {
        QTest::addColumn<bool>("goodFileFirst");
        QTest::addColumn<bool>("damaged");
        QTest::newRow("missing file alone") << false << false;
        QTest::newRow("missing file after a good file") << true << false;
        QTest::newRow("damaged gzip after a good file") << true << true;
    }

    void failedLoadLeavesWindowUsable()
    {
        QFETCH(bool, goodFileFirst);
        QFETCH(bool, damaged);
        auto form = MakeForm();
        Load(*form, {WriteLog("old.log", SmallSample().Bytes)});
        // A loaded table first, so it can be shown that a failed load drops it.
        QVERIFY(form->Model()->rowCount() > 0);
        // A deflate block of the reserved type fails once the good file is read.
        const QString victim = damaged ? WriteLog("bad.gz", std::string("\x1F\x8B\x08\0\0\0\0\0\0\x03\x07\0\0\0\0", 15))
                                       : QString::fromStdString(logs_->Path()) + QStringLiteral("/missing.log");
        QStringList files;
        // With a good file first, the failure comes after some rows were read from the same load.
        if (goodFileFirst) files << WriteLog("good.log", SmallSample().Bytes);
        files << victim;

        // Answers the error box, recording its text and icon.
        TModalCloser closer;
        Load(*form, files);
        QVERIFY(closer.Closed);
        QVERIFY2(closer.Text.contains(victim), qPrintable(closer.Text));
        QCOMPARE(closer.Icon, QMessageBox::Critical);
        // The failed load keeps nothing: neither old.log's rows nor those read from good.log.
        QCOMPARE(form->Model()->rowCount(), 0);
        QVERIFY(form->VisibleList().Empty());
        // Nothing of the failed load comes back through a rebuild of the view.
        form->UpdateActions();
        // Hide single words rebuilds the view from the loaded data, so a row coming back here
        // would expose data kept from the failed load.
        form->Action(TMainAction::Word)->trigger();
        QCOMPARE(form->Model()->rowCount(), 0);
        QVERIFY(!form->Action(TMainAction::Word)->isEnabled());
        // The status bar is left empty, with no summary of the rows read before the failure.
        QCOMPARE(form->StatusText(), QString());
        // No file read: the title names none.
        QCOMPARE(form->windowTitle(), QStringLiteral("Velliqor ") + GetVersionString(false));
        QVERIFY(!form->ProgressPanel()->ShowsProgress());
        form->UpdateActions();
        // Open stays available after the failure, while the commands that need a table stay off.
        QVERIFY(form->Action(TMainAction::Open)->isEnabled());
        QVERIFY(!form->Action(TMainAction::Find)->isEnabled());
        QVERIFY(!form->Action(TMainAction::SelectAll)->isEnabled());
        // The window goes on working: the next load shows its rows.
        Load(*form, {WriteLog("next.log", SmallSample().Bytes)});
        QCOMPARE(form->Model()->rowCount(), static_cast<int>(SmallSample().Rows.size()));
    }

    void headerClickSortsAndKeepsFocusedEntry_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("code");
        // Clicking N keeps the current order (code 0); every other column gives its own code.
        QTest::newRow("N leaves the order") << 0 << 0;
        QTest::newRow("phrase") << 1 << 1;
        QTest::newRow("hits") << 2 << 2;
        QTest::newRow("position") << 3 << 3;
        // A new window already sorts by score (code 4), so one click on Score reverses it to -4.
        QTest::newRow("score again reverses") << 4 << -4;
    }

    void headerClickSortsAndKeepsFocusedEntry()
    {
        QFETCH(int, column);
        QFETCH(int, code);
        std::string bytes;
        const char* phrases[] = {"alpha", "bravo+one", "charlie", "delta+two", "echo"};
        // Phrase i gets (i*3)%5+1 hits at start 10*((i*2)%5): alpha 1 at 0, bravo one 4 at 20,
        // charlie 2 at 40, delta two 5 at 10, echo 3 at 30. No two rows tie on hits or position,
        // so every order is strict.
        for (int i = 0; i < 5; ++i)
            for (int hit = 0; hit <= (i * 3) % 5; ++hit)
                bytes += Search(std::string(phrases[i]) + "&start=" + std::to_string(10 * ((i * 2) % 5)));
        auto form = MakeForm();
        Load(*form, {WriteLog("access.log", bytes)});
        QTableView* view = form->ListView();
        const int focusedRow = 1;
        // NoUpdate makes row 1 current without selecting it.
        view->selectionModel()->setCurrentIndex(form->Model()->index(focusedRow, 0), QItemSelectionModel::NoUpdate);
        const QString focusedPhrase = Cell(*form, focusedRow, kColumnPhrase);
        QStringList before;
        for (int row = 0; row < form->Model()->rowCount(); ++row) before << Cell(*form, row, kColumnPhrase);

        QHeaderView* header = view->horizontalHeader();
        // The click lands 5 pixels inside the section's left edge, at mid height, clear of the
        // resize handles.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
        QCOMPARE(SortCodeOf(form->View().Order), code);

        // After the sort, the entry that had the focus is current on its new row, selected, and
        // scrolled into view.
        const QModelIndex current = view->currentIndex();
        QVERIFY(current.isValid());
        QCOMPARE(Cell(*form, current.row(), kColumnPhrase), focusedPhrase);
        QVERIFY(view->selectionModel()->isRowSelected(current.row(), {}));
        QVERIFY(view->viewport()->rect().intersects(view->visualRect(current)));

        const TVisibleList& list = form->VisibleList();
        // Each adjacent pair of the visible list is checked against the order the code stands for.
        for (int row = 1; row < list.Count(); ++row) {
            const TRange& a = list[row - 1];
            const TRange& b = list[row];
            switch (code) {
            case 0:
                // Code 0 must leave every row where it was.
                QCOMPARE(Cell(*form, row, kColumnPhrase), before[row]);
                break;
            case 1:
                QVERIFY(ComparePhrases(a.Phrase, b.Phrase) <= 0);
                break;
            case 2:
                // Hits and position sort highest first; the reversed score sorts lowest first.
                QVERIFY(a.Hits >= b.Hits);
                break;
            case 3:
                QVERIFY(a.Position >= b.Position);
                break;
            case -4:
                QVERIFY(a.ComputeScore() <= b.ComputeScore());
                break;
            }
        }
        form->UpdateActions();
        const TMainAction keys[] = {TMainAction::ByPh, TMainAction::ByHit, TMainAction::ByPos, TMainAction::ByRat};
        // Exactly the View menu's sort entry for |code| is checked, and none for code 0.
        for (int key = 1; key <= 4; ++key) QCOMPARE(form->Action(keys[key - 1])->isChecked(), key == std::abs(code));
        // Reverse is checked only for a negative code.
        QCOMPARE(form->Action(TMainAction::ByRev)->isChecked(), code < 0);
    }

    void viewActions()
    {
        // Four rows: "one" 2 hits, "two words" 1, "three more words" 3, "four" 1. Only two of them
        // have more than one word.
        std::string bytes = Search("one") + Search("one") + Search("two+words") + Search("three+more+words") +
                            Search("three+more+words") + Search("three+more+words") + Search("four");
        auto form = MakeForm();
        Load(*form, {WriteLog("access.log", bytes)});
        QCOMPARE(form->Model()->rowCount(), 4);

        form->Action(TMainAction::Word)->trigger();
        QVERIFY(form->View().HideSingleWords);
        QCOMPARE(form->Model()->rowCount(), 2);
        // Every row left shows a phrase with a blank, i.e. more than one word.
        for (int row = 0; row < 2; ++row) QVERIFY(Cell(*form, row, kColumnPhrase).contains(' '));

        // Percent of the visible total: 3 of 4 and 1 of 4.
        form->Action(TMainAction::Perc)->trigger();
        QVERIFY(form->View().ShowPercent);
        QStringList shares;
        for (int row = 0; row < 2; ++row) shares << Cell(*form, row, kColumnHits);
        // Sorted, because the row order is not what this step checks.
        shares.sort();
        QCOMPARE(shares, QStringList({"25%", "75%"}));

        form->Action(TMainAction::ByHit)->trigger();
        QCOMPARE(SortCodeOf(form->View().Order), 2);
        // By hits, highest first: "three more words" (3) before "two words" (1).
        QCOMPARE(Cell(*form, 0, kColumnPhrase), QStringLiteral("three more words"));
        form->Action(TMainAction::ByRev)->trigger();
        QCOMPARE(SortCodeOf(form->View().Order), -2);
        // Reversing puts the lower count first.
        QCOMPARE(Cell(*form, 0, kColumnPhrase), QStringLiteral("two words"));

        form->Action(TMainAction::Word)->trigger();
        form->Action(TMainAction::Perc)->trigger();
        // Turning both options off again shows all four rows with plain counts.
        QCOMPARE(form->Model()->rowCount(), 4);
        // Under reverse by hits the top row has 1 hit, shown as a count, not a share.
        QCOMPARE(Cell(*form, 0, kColumnHits), QStringLiteral("1"));
        form->UpdateActions();
        // The sort entries stay checked after the options are turned off, while the options' own
        // entries follow their state.
        QVERIFY(!form->Action(TMainAction::Word)->isChecked());
        QVERIFY(!form->Action(TMainAction::Perc)->isChecked());
        QVERIFY(form->Action(TMainAction::ByHit)->isChecked());
        QVERIFY(form->Action(TMainAction::ByRev)->isChecked());
    }

    // A rebuild over the same table keeps the selected entries that stay
    // shown, and the focused one, on their new rows; the next sort then
    // keeps the focused entry in view.
    void rebuildKeepsSelectionAndFocusByEntry_data()
    {
        QTest::addColumn<bool>("byFilterDialog");
        QTest::addColumn<QStringList>("selectedAfter");
        // Hiding single words drops charlie, so two of the three selected entries stay shown and
        // selected.
        QTest::newRow("hide single words") << false << QStringList{"bravo one", "echo three"};
        // Accepting the filters unchanged keeps all rows, so all three stay selected.
        QTest::newRow("filters dialog OK") << true << QStringList{"bravo one", "charlie", "echo three"};
    }

    void rebuildKeepsSelectionAndFocusByEntry()
    {
        QFETCH(bool, byFilterDialog);
        QFETCH(QStringList, selectedAfter);
        std::string bytes;
        const char* phrases[] = {"alpha", "bravo+one", "charlie", "delta+two", "echo+three"};
        // Phrase i gets i+1 hits: alpha 1 up to "echo three" 5.
        for (int i = 0; i < 5; ++i)
            for (int hit = 0; hit <= i; ++hit) bytes += Search(phrases[i]);
        auto form = MakeForm();
        Load(*form, {WriteLog("access.log", bytes)});
        // By phrase the rows are alpha, bravo one, charlie, delta two, echo three.
        form->Action(TMainAction::ByPh)->trigger();
        QTableView* view = form->ListView();
        QItemSelectionModel* selection = view->selectionModel();
        // Rows 1, 2 and 4 are bravo one, charlie and echo three.
        for (int row : {1, 2, 4})
            selection->select(form->Model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // delta two is focused in the Hits column without being selected.
        selection->setCurrentIndex(form->Model()->index(3, kColumnHits), QItemSelectionModel::NoUpdate);

        if (byFilterDialog) {
            // The filters dialog is accepted as it opens, which still rebuilds the view.
            TModalCloser ok([](QDialog* dialog) { dialog->accept(); });
            form->Action(TMainAction::Filter)->trigger();
            QVERIFY(ok.Closed);
        } else {
            form->Action(TMainAction::Word)->trigger();
        }
        QStringList selected;
        for (int row = 0; row < form->Model()->rowCount(); ++row)
            if (selection->isRowSelected(row, {})) selected << Cell(*form, row, kColumnPhrase);
        QCOMPARE(selected, selectedAfter);
        QVERIFY(view->currentIndex().isValid());
        QCOMPARE(Cell(*form, view->currentIndex().row(), kColumnPhrase), QStringLiteral("delta two"));
        // The focus keeps its column, not only its entry.
        QCOMPARE(view->currentIndex().column(), int(kColumnHits));
        form->UpdateActions();
        // Selected rows survived the rebuild, so Copy is on.
        QVERIFY(form->Action(TMainAction::Copy)->isEnabled());

        form->Action(TMainAction::ByHit)->trigger();
        // By hits, echo three (5) comes first, and delta two stays current on its new row.
        QCOMPARE(Cell(*form, 0, kColumnPhrase), QStringLiteral("echo three"));
        QVERIFY(view->currentIndex().isValid());
        QCOMPARE(Cell(*form, view->currentIndex().row(), kColumnPhrase), QStringLiteral("delta two"));
    }

    // Shift+F10 opens the table's context menu at the current row, as the
    // Menu key does (which only the platform turns into a menu request).
    void shiftF10OpensTheContextMenu()
    {
        auto form = MakeForm();
        Load(*form, {WriteLog("access.log", SmallSample().Bytes)});
        QTableView* view = form->ListView();
        view->setFocus();
        // Row 1 is made current without a selection; the menu is placed by the current cell, not
        // by the selection.
        const QModelIndex current = form->Model()->index(1, kColumnPhrase);
        view->selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
        auto* popup = form->findChild<QMenu*>(QStringLiteral("PopupMenu"));
        QVERIFY(!popup->isVisible());
        QTest::keyClick(view, Qt::Key_F10, Qt::ShiftModifier);
        // The popup may open through queued events, so events are served until it shows.
        QVERIFY(RunEventsUntil([&] { return popup->isVisible(); }));
        // The popup's top left is the centre of the current cell, in screen coordinates.
        QCOMPARE(popup->pos(), view->viewport()->mapToGlobal(view->visualRect(current).center()));
        // Closed, so the next slot starts without an open menu.
        popup->close();
    }

    void copiesSelectedRows_data()
    {
        QTest::addColumn<bool>("tabDelimited");
        QTest::newRow("blank-delimited") << false;
        QTest::newRow("TAB-delimited") << true;
    }

    void copiesSelectedRows()
    {
        QFETCH(bool, tabDelimited);
        // The first phrase holds double quotes, which the blank-delimited form must escape.
        std::string bytes = Search("say+%22hi%22&start=5") + Search("alpha") + Search("alpha") + Search("beta");
        auto form = MakeForm();
        Load(*form, {WriteLog("access.log", bytes)});
        if (tabDelimited) form->Action(TMainAction::OptsTabDelim)->trigger();
        QCOMPARE(form->TabDelimited(), tabDelimited);
        QTableView* view = form->ListView();
        QItemSelectionModel* selection = view->selectionModel();
        // Selected in reverse order; a focused row that is not selected is not copied.
        selection->select(form->Model()->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        selection->select(form->Model()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        selection->setCurrentIndex(form->Model()->index(1, 0), QItemSelectionModel::NoUpdate);
        form->UpdateActions();
        QVERIFY(form->Action(TMainAction::Copy)->isEnabled());
        form->Action(TMainAction::Copy)->trigger();

        const QString text = QApplication::clipboard()->text();
        // Every line, the last one included, ends in CRLF; chopping the final pair before
        // splitting leaves no empty last item.
        QVERIFY(text.endsWith(QStringLiteral("\r\n")));
        const QStringList lines = text.chopped(2).split(QStringLiteral("\r\n"));
        QCOMPARE(lines.size(), 2);
        const QChar separator = tabDelimited ? QLatin1Char('\t') : QLatin1Char(' ');
        const int rows[] = {0, 2};
        for (int i = 0; i < 2; ++i) {
            const int row = rows[i];
            const QString phrase = Cell(*form, row, kColumnPhrase);
            QString field = phrase;
            // Blank-delimited, the phrase is quoted with its quotes doubled: say "hi" becomes "say
            // ""hi""". TAB-delimited, it is left as it is.
            if (!tabDelimited) field = '"' + QString(phrase).replace('"', QStringLiteral("\"\"")) + '"';
            const TRange& entry = form->VisibleList()[row];
            // The fields are the row index, the phrase, hits, position and the score with four
            // decimals, joined by the separator.
            const QString expected =
                QStringList({QString::number(row), field, QString::number(entry.Hits), QString::number(entry.Position),
                             QString::number(entry.ComputeScore(), 'f', 4)})
                    .join(separator);
            QCOMPARE(lines[i], expected);
        }

        // Select all, then every row is copied once, in row order.
        form->Action(TMainAction::SelectAll)->trigger();
        form->UpdateActions();
        // With every row selected, Select All is off.
        QVERIFY(!form->Action(TMainAction::SelectAll)->isEnabled());
        form->Action(TMainAction::Copy)->trigger();
        const QStringList all = QApplication::clipboard()->text().chopped(2).split(QStringLiteral("\r\n"));
        QCOMPARE(all.size(), form->Model()->rowCount());
        // Each line starts with its row's index and the separator, so all rows are present once
        // and in order.
        for (int row = 0; row < all.size(); ++row) QVERIFY(all[row].startsWith(QString::number(row) + separator));
    }

    // Ctrl+C is the Copy command's alone: with rows selected it copies them,
    // with none (a row that only has the focus, as after Find) nothing.
    void copyShortcutFollowsCopyCommand_data()
    {
        QTest::addColumn<bool>("rowsSelected");
        QTest::newRow("focused row only") << false;
        QTest::newRow("rows selected") << true;
    }

    void copyShortcutFollowsCopyCommand()
    {
        QFETCH(bool, rowsSelected);
        auto form = MakeForm();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        Load(*form, {WriteLog("access.log", SmallSample().Bytes)});
        QTableView* view = form->ListView();
        QItemSelectionModel* selection = view->selectionModel();
        // Row 1 only has the focus, as a Find leaves it.
        selection->setCurrentIndex(form->Model()->index(1, kColumnPhrase), QItemSelectionModel::NoUpdate);
        if (rowsSelected) {
            selection->select(form->Model()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
            selection->select(form->Model()->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        form->UpdateActions();
        // Copy is on only when rows are selected; the focused row alone does not count.
        QCOMPARE(form->Action(TMainAction::Copy)->isEnabled(), rowsSelected);
        // A known text shows whether the key wrote to the clipboard at all.
        QApplication::clipboard()->setText(QStringLiteral("left alone"));
        view->setFocus();
        QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
        // The expected text is built by CopyText from the same visible list over rows 0 and 2.
        const TRowSpan spans[] = {{0, 0}, {2, 2}};
        QCOMPARE(QApplication::clipboard()->text(),
                 rowsSelected ? CopyText(form->VisibleList(), spans, false) : QStringLiteral("left alone"));
    }

    // No row is current until the user picks one. Focus that comes back to
    // the table (here as the window is active again after a dialog) makes
    // none current, so a later sort neither selects a row nor scrolls to it.
    void focusMakesNoRowCurrent()
    {
        std::string bytes;
        // Phrase i gets i+1 hits; 40 rows, so the table scrolls and a follow-the-focus scroll
        // would be seen.
        for (int i = 0; i < 40; ++i)
            for (int hit = 0; hit <= i; ++hit) bytes += Search("phrase+" + std::to_string(i));
        auto form = MakeForm();
        Load(*form, {WriteLog("access.log", bytes)});
        QTableView* view = form->ListView();
        {
            // The About box is closed as it opens, then the window is made active again.
            TModalCloser closer;
            form->Action(TMainAction::About)->trigger();
            QVERIFY(closer.Closed);
        }
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        QTRY_VERIFY(view->hasFocus());
        // Focus back on the table must not pick a current row.
        QVERIFY(!view->currentIndex().isValid());

        // Twice: the highest hits first, then last, so the first row goes to the bottom.
        QHeaderView* header = view->horizontalHeader();
        for (int click = 0; click < 2; ++click)
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                              QPoint(header->sectionViewportPosition(kColumnHits) + 5, header->height() / 2));
        // Two clicks on Hits give highest first, then the reverse.
        QCOMPARE(SortCodeOf(form->View().Order), -2);
        // No row is current after the sort, none is selected, and the view stays at the top rather
        // than following a row.
        QVERIFY(!view->currentIndex().isValid());
        QVERIFY(!view->selectionModel()->hasSelection());
        QCOMPARE(view->verticalScrollBar()->value(), 0);
        form->UpdateActions();
        QVERIFY(!form->Action(TMainAction::Copy)->isEnabled());

        // A key the user presses picks the first row.
        QTest::keyClick(view, Qt::Key_Down);
        // A Down key with no current row makes row 0 current and selects it.
        QCOMPARE(view->currentIndex().row(), 0);
        QVERIFY(view->selectionModel()->isRowSelected(0, {}));
    }

    // Tab and Shift+Tab move on from the table as from any control: they walk
    // no cells and pick no row, so Copy stays off.
    void tabLeavesTheTable_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Tab") << int(Qt::Key_Tab);
        QTest::newRow("Shift+Tab") << int(Qt::Key_Backtab);
    }

    void tabLeavesTheTable()
    {
        QFETCH(int, key);
        auto form = MakeForm();
        Load(*form, {WriteLog("access.log", SmallSample().Bytes)});
        QTableView* view = form->ListView();
        // Another control to go to, as a search field would be.
        auto* next = new QLineEdit(form->centralWidget());
        next->show();
        view->setFocus();
        QTRY_VERIFY(view->hasFocus());
        // Key_Backtab is the key Qt delivers for Shift+Tab.
        QTest::keyClick(view, Qt::Key(key));
        // Focus must move on to the line edit.
        QTRY_VERIFY(next->hasFocus());
        // The key neither moved between cells nor selected a row.
        QVERIFY(!view->currentIndex().isValid());
        QVERIFY(!view->selectionModel()->hasSelection());
        form->UpdateActions();
        QVERIFY(!form->Action(TMainAction::Copy)->isEnabled());
    }

    void findAndFindAgain()
    {
        std::string bytes = Search("red+shoes") + Search("red+shoes") + Search("blue") + Search("SHOE+lace");
        auto form = MakeForm();
        Load(*form, {WriteLog("access.log", bytes)});
        form->Action(TMainAction::ByPh)->trigger();  // blue, red shoes, SHOE lace
        QTableView* view = form->ListView();
        {
            // The closer fills in the Find dialog: it must open empty, then searches for "shoe"
            // ignoring case.
            TModalCloser typing([](QDialog* dialog) {
                auto* find = qobject_cast<TFindForm*>(dialog);
                QVERIFY(find);
                QCOMPARE(find->FindText(), QString());
                find->SetFindText(QStringLiteral("shoe"));
                find->SetCaseSensitive(false);
                find->accept();
            });
            form->Action(TMainAction::Find)->trigger();
            QVERIFY(typing.Closed);
        }
        // Case-insensitive, the first match from the top is "red shoes" on row 1; the hit is made
        // current but not selected.
        QCOMPARE(view->currentIndex().row(), 1);
        QVERIFY(!view->selectionModel()->hasSelection());
        form->UpdateActions();
        // After a search, Find Again is on.
        QVERIFY(form->Action(TMainAction::More)->isEnabled());
        form->Action(TMainAction::More)->trigger();
        // The next match is "SHOE lace".
        QCOMPARE(view->currentIndex().row(), 2);
        {
            TModalCloser notFound;
            form->Action(TMainAction::More)->trigger();
            // A third search finds nothing and shows this message, which the closer closes.
            QCOMPARE(notFound.Text, QStringLiteral("Search string \"shoe\" not found"));
        }
        form->UpdateActions();
        // After a failed search, Find Again goes off.
        QVERIFY(!form->Action(TMainAction::More)->isEnabled());
    }

    void settingsRoundTrip()
    {
        const QList<int> widths = {60, 250, 55, 65, 80};
        {
            // The window lives only in this block; destroying it is when its settings are written.
            auto form = MakeForm();
            Load(*form, {WriteLog("access.log", SmallSample().Bytes)});
            form->Action(TMainAction::ByHit)->trigger();
            form->Action(TMainAction::ByRev)->trigger();
            form->Action(TMainAction::Word)->trigger();
            form->Action(TMainAction::Perc)->trigger();
            form->Action(TMainAction::OptsTabDelim)->trigger();
            for (int column = 0; column < widths.size(); ++column)
                form->ListView()->horizontalHeader()->resizeSection(column, widths[column]);
            form->resize(640, 420);
        }
        // The settings file lies under the base's config_ folder.
        QVERIFY(QFile::exists(config_->FilePath(QStringLiteral("user/velliqor/user.reg"))));
        // A new window, with no load, reads back the order, options, size and column widths.
        auto form = MakeForm();
        QCOMPARE(SortCodeOf(form->View().Order), -2);
        QVERIFY(form->View().HideSingleWords);
        QVERIFY(form->View().ShowPercent);
        QVERIFY(form->TabDelimited());
        QCOMPARE(form->size(), QSize(640, 420));
        for (int column = 0; column < widths.size(); ++column)
            QCOMPARE(form->ListView()->horizontalHeader()->sectionSize(column), widths[column]);
        form->UpdateActions();
        QVERIFY(form->Action(TMainAction::OptsTabDelim)->isChecked());
        QVERIFY(form->Action(TMainAction::ByRev)->isChecked());
    }

    void modelUnderTester()
    {
        auto form = MakeForm();
        // The tester checks the model's invariants on every change for the rest of the slot, with
        // failures reported through QtTest.
        QAbstractItemModelTester tester(form->Model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        Load(*form, {WriteLog("access.log", SmallSample().Bytes)});
        QVERIFY(form->Model()->rowCount() > 0);
        // A flat table: no row has children.
        QCOMPARE(form->Model()->rowCount(form->Model()->index(0, 0)), 0);
        // No EditRole data is returned; the cells are not editable.
        QCOMPARE(form->Model()->data(form->Model()->index(0, 0), Qt::EditRole), QVariant());
        form->Action(TMainAction::ByPh)->trigger();
        form->Action(TMainAction::Perc)->trigger();
        form->Action(TMainAction::Word)->trigger();
        // Twice, so the option goes on and off again, each time a full rebuild under the tester.
        form->Action(TMainAction::Word)->trigger();
        // A new load replaces three rows with 50, one more reset seen by the tester.
        Load(*form, {WriteLog("other.log", BigLog(50))});
        QCOMPARE(form->Model()->rowCount(), 50);
    }

    void progressPanelPaintsBar()
    {
        TProgressWidget panel;
        panel.resize(100, 20);
        // 500 out of 1000 fills the left half: the left edge in Highlight, the right edge in
        // HighlightedText.
        panel.ShowProgress(500);
        QImage image(panel.size(), QImage::Format_ARGB32);
        panel.render(&image);
        const QColor highlight = panel.palette().color(QPalette::Highlight);
        const QColor highlightedText = panel.palette().color(QPalette::HighlightedText);
        QCOMPARE(image.pixelColor(1, 1), highlight);
        QCOMPARE(image.pixelColor(98, 1), highlightedText);
        // At 0 there is no bar, so the left edge also shows the background.
        panel.ShowProgress(0);
        panel.render(&image);
        QCOMPARE(image.pixelColor(1, 1), highlightedText);
    }

    // The percentage stands in the middle of the panel both ways, however
    // tall the status bar makes it.
    void progressTextIsCentred_data()
    {
        QTest::addColumn<int>("height");
        QTest::newRow("as tall as the text") << 0;
        QTest::newRow("taller") << 40;
    }

    void progressTextIsCentred()
    {
        QFETCH(int, height);
        TProgressWidget panel;
        // A height of 0 takes the panel's own size hint.
        panel.resize(100, height > 0 ? height : panel.sizeHint().height());
        // With no bar the whole background is one colour, so every other pixel is text.
        panel.ShowProgress(0);  // no bar: all of the text in one colour on the other
        QImage image(panel.size(), QImage::Format_ARGB32);
        panel.render(&image);
        const QColor background = panel.palette().color(QPalette::HighlightedText);
        QRect ink;
        // ink grows to the bounding box of every pixel unlike the background.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) != background) ink |= QRect(x, y, 1, 1);
        QVERIFY(!ink.isEmpty());
        // Digits stand on the base line, so their middle lies a little above the line's.
        const QFontMetrics metrics = panel.fontMetrics();
        // Example: height 40, line height 16, ascent 13, cap height 10 gives 12 + 13 - 5 = 20.
        const int expectedMiddle = (image.height() - metrics.height()) / 2 + metrics.ascent() - metrics.capHeight() / 2;
        QVERIFY2(std::abs(ink.center().y() - expectedMiddle) <= 1,
                 qPrintable(QStringLiteral("ink %1..%2, middle expected at %3")
                                .arg(ink.top())
                                .arg(ink.bottom())
                                .arg(expectedMiddle)));
        // left + right is twice the centre, so this asks for horizontal centring within a pixel.
        QVERIFY(std::abs((ink.left() + ink.right()) - (image.width() - 1)) <= 2);
    }

    // A load stops at Escape or at a close, and ends like a normal load with
    // what it read; meanwhile no command that touches the table or the view
    // can start, while the window goes on serving events.
    void stopDuringLoad_data()
    {
        QTest::addColumn<bool>("byClose");
        QTest::newRow("escape") << false;
        QTest::newRow("close") << true;
    }

    void stopDuringLoad()
    {
        QFETCH(bool, byClose);
        // The C locale fixes the number format the status regex below expects; the guard restores
        // the system locale.
        QLocale::setDefault(QLocale::c());
        const auto restoreLocale = qScopeGuard([] { QLocale::setDefault(QLocale::system()); });
        const int phrases = 3000;
        const QString path = WriteLog("big.log", BigLog(phrases));
        TLoadGate gate;
        auto form = MakeForm();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        int chooserCalls = 0;
        // The chooser counts its calls, so a second Open during the load can be seen to ask for no
        // files.
        form->SetFileChooser([&](QWidget*) {
            ++chooserCalls;
            return QStringList{path};
        });
        StartHeldLoad(*form, gate);
        // Once progress shows, the title carries the percentage.
        QVERIFY(RunEventsUntil([&] { return form->windowTitle().contains('%'); }));
        QCOMPARE(form->StatusText(), QStringLiteral(" Parsing: ") + path);
        QVERIFY(form->ProgressPanel()->ShowsProgress());

        QMap<QString, bool> enabled;
        // A snapshot of each named action's state while the load is held.
        for (QAction* action : form->findChildren<QAction*>())
            if (!action->objectName().isEmpty()) enabled[action->objectName()] = action->isEnabled();
        for (const char* name :
             {"OpenAction", "ReloadAction", "ExportAction", "FilterAction", "EnginesAction", "CopyAction",
              "SelectAllAction", "FindAction", "MoreAction", "WordAction", "PercAction", "ByPhAction", "ByHitAction",
              "ByPosAction", "ByRatAction", "ByEngAction", "ByRevAction", "DateRangeAction"})
            QVERIFY2(!enabled.value(name), name);
        // Only Exit, Stop and About stay on during a load.
        for (const char* name : {"ExitAction", "StopAction", "AboutAction"}) QVERIFY2(enabled.value(name), name);
        form->Action(TMainAction::Open)->trigger();  // a second load cannot start
        // The chooser was called once, by the load that is running.
        QCOMPARE(chooserCalls, 1);
        const std::int32_t sortCode = SortCodeOf(form->View().Order);
        QHeaderView* header = form->ListView()->horizontalHeader();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(kColumnHits) + 5, header->height() / 2));
        // A header click during the load leaves the order as it was.
        QCOMPARE(SortCodeOf(form->View().Order), sortCode);

        if (byClose)
            form->close();
        else
            QTest::keyClick(form.get(), Qt::Key_Escape);
        // Both ways, the load must end and report itself as not loading.
        QVERIFY(RunEventsUntil([&] { return !form->Loading(); }));
        // The partial table stays, and the status bar and the title say that it is partial.
        QVERIFY(form->Model()->rowCount() > 0);
        QVERIFY(form->Model()->rowCount() < phrases);
        const QRegularExpressionMatch stopped =
            QRegularExpression(QStringLiteral("^ Stopped after ([0-9,]+) lines \\(([0-9]+)\\.([0-9]) %\\)$"))
                .match(form->StatusText());
        QVERIFY2(stopped.hasMatch(), qPrintable(form->StatusText()));
        const int lines = stopped.captured(1).remove(QLatin1Char(',')).toInt();
        QVERIFY2(lines >= form->Model()->rowCount() && lines < phrases, qPrintable(form->StatusText()));
        // The status percentage matches the panel: 37.5 % is 375 permille.
        QCOMPARE(stopped.captured(2).toInt() * 10 + stopped.captured(3).toInt(), form->ProgressPanel()->Permille());
        // The title starts with the stop message, without its leading blank.
        QCOMPARE(form->windowTitle(),
                 form->StatusText().trimmed() + QStringLiteral(" - big.log - Velliqor ") + GetVersionString(false));
        if (byClose) {
            QVERIFY(!form->isVisible());
            // Destroying the closed window still writes the settings file.
            form.reset();
            QVERIFY(QFile::exists(config_->FilePath(QStringLiteral("user/velliqor/user.reg"))));
        } else {
            QVERIFY(form->isVisible());
            form->UpdateActions();
            QVERIFY(form->Action(TMainAction::Open)->isEnabled());
            QVERIFY(form->Action(TMainAction::Find)->isEnabled());
            // Header sorting is back on once the load has stopped.
            QVERIFY(header->sectionsClickable());
            // A load read to its end says so again, under the window's own title.
            form->SetLoader(LoadLogs);
            Load(*form, {path});
            QCOMPARE(form->Model()->rowCount(), phrases);
            // The C locale groups 3000 as "3,000".
            QVERIFY2(form->StatusText().startsWith(QStringLiteral(" Parsed 3,000 lines for ")),
                     qPrintable(form->StatusText()));
            // After a full load the title has no figure in front of the file name.
            QCOMPARE(form->windowTitle(), QStringLiteral("big.log - Velliqor ") + GetVersionString(false));
        }
    }

    // A file named relative to the current folder, as on a command line, is
    // named in full while it loads, as a file picked in the Open dialog is.
    void parsingNamesTheFileInFull_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("plain name") << "big.log";
        QTest::newRow("dot slash") << "./big.log";
        QTest::newRow("through a folder") << "sub/../big.log";
    }

    void parsingNamesTheFileInFull()
    {
        QFETCH(QString, typed);
        WriteLog("big.log", BigLog(3000));
        const QString before = QDir::currentPath();
        const auto restore = qScopeGuard([&] { QDir::setCurrent(before); });
        // The logs folder becomes the current folder, so the typed names are relative to it; the
        // guard restores it.
        QVERIFY(QDir::setCurrent(QString::fromStdString(logs_->Path())));
        // The sub folder must exist for the typed path to pass through it.
        QVERIFY(QDir().mkpath(QStringLiteral("sub")));
        // All three typed names must show as this absolute path.
        const QString full = QDir::currentPath() + QStringLiteral("/big.log");
        TLoadGate gate;
        auto form = MakeForm();
        form->SetFileChooser([&](QWidget*) { return QStringList{typed}; });
        StartHeldLoad(*form, gate);
        QVERIFY(RunEventsUntil([&] { return form->StatusText().startsWith(QStringLiteral(" Parsing: ")); }));
        QCOMPARE(form->StatusText(), QStringLiteral(" Parsing: ") + full);
        // Released so the load can finish before the window goes.
        gate.Release();
        QVERIFY(RunEventsUntil([&] { return !form->Loading(); }));
        QCOMPARE(form->Model()->rowCount(), 3000);
    }

    // The score, the percentages, the load summary and the title during a
    // load are written as the locale writes numbers ("%.Nn"), whatever the C
    // library's locale, which QApplication takes from LC_ALL, makes of printf:
    // under de_DE it once showed 21.563 as "2.1,5.63".
    void numbersFollowTheLocale_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("score");
        QTest::addColumn<QString>("percent");
        QTest::addColumn<QString>("lines");
        // Adds a row with the locale name and the expected score, percentage and line-count texts.
        const auto row = [](const char* name, const char* score, const char* percent, const QString& lines) {
            QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(score)
                                << QString::fromLatin1(percent) << lines;
        };
        row("de_DE", "10,0213", "62,5%", QStringLiteral("123.456"));
        // French groups digits with a narrow no-break space.
        row("fr_FR", "10,0213", "62,5%", QString::fromUtf16(u"123\u202F456"));
        row("hi_IN", "10.0213", "62.5%", QStringLiteral("1,23,456"));
        row("C", "10.0213", "62.5%", QStringLiteral("123,456"));
    }

    void numbersFollowTheLocale()
    {
        QFETCH(QString, name);
        QFETCH(QString, score);
        QFETCH(QString, percent);
        QFETCH(QString, lines);
        const QLocale locale(name);
        // The C library's locale is saved so the guard can put it back, together with Qt's
        // default.
        const std::string cLocaleBefore = std::setlocale(LC_ALL, nullptr);
        const auto restore = qScopeGuard([&] {
            std::setlocale(LC_ALL, cLocaleBefore.c_str());
            QLocale::setDefault(QLocale::system());
        });
        // If the system lacks the locale, only Qt's locale changes; the checks below still apply.
        if (!std::setlocale(LC_ALL, QStringLiteral("%1.UTF-8").arg(name).toLatin1().constData()))
            qWarning("No %s locale here: the C library keeps its own", qPrintable(name));
        QLocale::setDefault(locale);

        // red shoes: 5 hits at 30, both maxima; blue: 3 hits; 123,456 lines.
        std::string bytes;
        for (int i = 0; i < 5; ++i) bytes += Search("red+shoes&start=30");
        for (int i = 0; i < 3; ++i) bytes += Search("blue");
        // Filler lines from 8 up to 123455 add 123448 to the 8 search lines: 123456 lines in all.
        for (int i = 8; i < 123456; ++i) bytes += "x\n";
        const QString path = WriteLog("access.log", bytes);
        TLoadGate gate;
        auto form = MakeForm();
        form->SetFileChooser([&](QWidget*) { return QStringList{path}; });
        StartHeldLoad(*form, gate);
        QVERIFY(RunEventsUntil([&] { return form->windowTitle().contains(QLatin1Char('%')); }));
        // The panel's figure, read while the load is held, is what the title must show.
        const std::int32_t permille = form->ProgressPanel()->Permille();
        // The figure before the file's name and the program's.
        QCOMPARE(form->windowTitle(), QString::number(permille / 10) + locale.decimalPoint() +
                                          QString::number(permille % 10) +
                                          QStringLiteral("% - access.log - Velliqor ") + GetVersionString(false));
        gate.Release();
        QVERIFY(RunEventsUntil([&] { return !form->Loading(); }));

        QCOMPARE(form->Model()->rowCount(), 2);
        // The row order is not pinned, so red shoes is found in either row.
        const int red = Cell(*form, 0, kColumnPhrase) == QStringLiteral("red shoes") ? 0 : 1;
        QCOMPARE(Cell(*form, red, kColumnScore), score);
        form->UpdateActions();
        form->Action(TMainAction::Perc)->trigger();
        // 5 of 8 hits is 62.5%, written with the locale's decimal point.
        QCOMPARE(Cell(*form, red, kColumnHits), percent);
        // The summary's line count uses the locale's grouping, the time m:ss has three decimals
        // after the locale's point, and the rate has two.
        const QRegularExpression summary(
            QStringLiteral("^ Parsed %1 lines for [0-9]+:[0-9]{2}%3[0-9]{3}, with average rate [0-9%2]+%3[0-9]{2} "
                           "lines/sec$")
                .arg(QRegularExpression::escape(lines), QRegularExpression::escape(locale.groupSeparator()),
                     QRegularExpression::escape(locale.decimalPoint())));
        QVERIFY2(summary.match(form->StatusText()).hasMatch(), qPrintable(form->StatusText()));
    }

    // Numbers stand right-aligned, captions over them; a phrase that its
    // column cuts short shows its whole text as a tip, as plain text.
    void numberColumnsAndCutPhrases()
    {
        // Markup and '&' in the phrase show whether the tip treats the text as plain text.
        const QString phrase =
            QStringLiteral("<b>not bold</b> & a phrase long enough to be cut short in a narrow column");
        // Percent-encoded into the query, so the table gets the phrase back unchanged.
        const QString log = WriteLog("access.log", Search(QUrl::toPercentEncoding(phrase).toStdString() + "&start=10") +
                                                       Search("blue"));
        auto form = MakeForm();
        Load(*form, {log});
        QCOMPARE(form->Model()->rowCount(), 2);
        form->Action(TMainAction::ByPh)->trigger();
        const int row = Cell(*form, 0, kColumnPhrase) == phrase ? 0 : 1;
        QCOMPARE(Cell(*form, row, kColumnPhrase), phrase);

        const QAbstractItemModel* model = form->Model();
        for (int column = 0; column < kColumnCount; ++column) {
            // The phrase is left-aligned and every number right-aligned, for cells and captions
            // alike.
            const int alignment = (column == kColumnPhrase ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter;
            QCOMPARE(model->data(model->index(row, column), Qt::TextAlignmentRole).toInt(), alignment);
            QCOMPARE(model->headerData(column, Qt::Horizontal, Qt::TextAlignmentRole).toInt(), alignment);
            // Only the phrase column offers a tip, and it holds the whole phrase.
            const QVariant tip = model->data(model->index(row, column), Qt::ToolTipRole);
            if (column == kColumnPhrase)
                QCOMPARE(tip.toString(), phrase);
            else
                QVERIFY2(!tip.isValid(), qPrintable(QString::number(column)));
        }

        QTableView* view = form->ListView();
        // Hides any tip, waits until it is gone, then sends a tool-tip event at the centre of the
        // cell.
        const auto hover = [&](int column) {
            QToolTip::hideText();
            QVERIFY(RunEventsUntil([] { return !QToolTip::isVisible(); }));
            const QPoint at = view->visualRect(model->index(row, column)).center();
            QHelpEvent help(QEvent::ToolTip, at, view->viewport()->mapToGlobal(at));
            QApplication::sendEvent(view->viewport(), &help);
        };
        // At 60 pixels the phrase is cut short, so the tip shows.
        view->horizontalHeader()->resizeSection(kColumnPhrase, 60);
        hover(kColumnPhrase);
        QVERIFY(QToolTip::isVisible());
        // The tip is the escaped phrase wrapped in a paragraph, so the markup shows as text.
        QCOMPARE(QToolTip::text(), QStringLiteral("<p>") + phrase.toHtmlEscaped() + QStringLiteral("</p>"));
        hover(kColumnHits);
        // A number cell shows no tip.
        QVERIFY(!QToolTip::isVisible());
        // Wide enough to show the phrase whole: no tip, even though the model still offers one.
        view->horizontalHeader()->resizeSection(kColumnPhrase, 2000);
        hover(kColumnPhrase);
        QVERIFY(!QToolTip::isVisible());
    }

    // The tool bar's and the File menu's Stop command is on during a load
    // alone, and ends it as Escape does.
    void stopCommandEndsTheLoad()
    {
        TLoadGate gate;
        auto form = MakeForm();
        form->SetFileChooser([&](QWidget*) { return QStringList{WriteLog("big.log", BigLog(3000))}; });
        QAction* stop = form->Action(TMainAction::Stop);
        auto* toolBar = form->findChild<QToolBar*>(QStringLiteral("ToolBar"));
        // The tool bar's button for Stop, which follows the action's state.
        QWidget* button = toolBar->widgetForAction(stop);
        QVERIFY(button);
        form->UpdateActions();
        // Off before any load.
        QVERIFY(!button->isEnabled());
        StartHeldLoad(*form, gate);
        // The button turns on through the action's update once the load runs.
        QVERIFY(RunEventsUntil([&] { return button->isEnabled(); }));
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(RunEventsUntil([&] { return !form->Loading(); }));
        QVERIFY2(form->StatusText().startsWith(QStringLiteral(" Stopped after ")), qPrintable(form->StatusText()));
        QVERIFY(form->Model()->rowCount() < 3000);
        // It goes off again once the load has ended.
        QVERIFY(RunEventsUntil([&] { return !button->isEnabled(); }));
    }

    // Standard input from a program that falls silent: Escape and a close
    // end the load at once, not when the program ends its output.
    void stopWhileStandardInputIsSilent_data()
    {
        QTest::addColumn<bool>("byClose");
        QTest::newRow("escape") << false;
        QTest::newRow("close") << true;
    }

    void stopWhileStandardInputIsSilent()
    {
        QFETCH(bool, byClose);
        // The writer end stays open after the sample, so the reader waits for more that never
        // comes.
        test::THeldPipe pipe(SmallSample().Bytes);
        // Standard input reads from the pipe while this object lives.
        const test::TStandardInputFrom redirected(pipe.ReadEnd());
        auto form = MakeForm();
        // "-" names standard input as the file to read.
        form->StartLoad({QStringLiteral("-")});
        QVERIFY(RunEventsUntil([&] { return form->StatusText() == QStringLiteral(" Parsing: standard input"); }));
        QVERIFY(form->Loading());
        if (byClose)
            form->close();
        else
            QTest::keyClick(form.get(), Qt::Key_Escape);
        QVERIFY(RunEventsUntil([&] { return !form->Loading(); }));
        // The load ended while the writer still held the pipe, so the stop did not wait for the
        // end of the input.
        QVERIFY2(!pipe.WriterClosed(), "the load waited for the writer");
        // Escape keeps the window; a close hides it.
        QCOMPARE(form->isVisible(), !byClose);
        QVERIFY2(form->StatusText().startsWith(QStringLiteral(" Stopped after ")), qPrintable(form->StatusText()));
        // Read once, standard input is not listed to open again.
        QVERIFY(form->findChild<QMenu*>(QStringLiteral("RecentFilesMenu"))->actions().isEmpty());
    }

    // Standard input has no figure: the panel and the title show the lines
    // read instead, and the figure comes back with the file after it.
    void standardInputShowsTheLinesRead()
    {
        // More than the pipe's first read takes, so batches come while the
        // writer holds the pipe open.
        test::THeldPipe pipe(BigLog(3000));
        // Standard input is followed by a file, so the load moves on to a file with a size once
        // the pipe ends.
        const test::TStandardInputFrom redirected(pipe.ReadEnd());
        const QString file = WriteLog("after.log", SmallSample().Bytes);
        auto form = MakeForm();
        TLoadOptions options;
        options.ChunkSize = 4096;
        form->SetLoadOptions(options);
        form->StartLoad({QStringLiteral("-"), file});
        // Waits until the panel counts lines read from standard input.
        QVERIFY(RunEventsUntil([&] { return form->ProgressPanel()->LinesRead().value_or(0) > 0; }));
        const std::int64_t lines = *form->ProgressPanel()->LinesRead();
        QVERIFY(form->ProgressPanel()->ShowsProgress());
        // The title shows the lines read, in the locale's format, instead of a percentage.
        QCOMPARE(form->windowTitle(), QLocale().toString(qlonglong(lines)) +
                                          QStringLiteral(" lines - standard input and 1 more - Velliqor ") +
                                          GetVersionString(false));
        // Lets the pipe end, so the load goes on to the file.
        pipe.Release();
        QVERIFY(RunEventsUntil([&] { return !form->Loading(); }));
        // With the file read, the panel drops the line count and shows the full 1000 permille.
        QCOMPARE(form->ProgressPanel()->LinesRead(), std::nullopt);
        QCOMPARE(form->ProgressPanel()->Permille(), 1000);
        // 3000 phrases from the pipe plus the sample's three.
        QCOMPARE(form->Model()->rowCount(), 3000 + static_cast<int>(SmallSample().Rows.size()));
    }

    // A window that goes during a load stops it and waits for its end.
    void destroyedDuringLoad()
    {
        TLoadGate gate;
        auto form = MakeForm();
        form->SetFileChooser([&](QWidget*) { return QStringList{WriteLog("big.log", BigLog(3000))}; });
        StartHeldLoad(*form, gate);
        // Destroying the window while the loader is held must stop it and wait for it to return.
        form.reset();
        QVERIFY(gate.LoaderReturned());
    }

    // The About box is modal, but the load goes on behind it and ends.
    void loadEndsWhileAboutBoxIsOpen()
    {
        const int phrases = 3000;
        TLoadGate gate;
        auto form = MakeForm();
        form->SetFileChooser([&](QWidget*) { return QStringList{WriteLog("big.log", BigLog(phrases))}; });
        StartHeldLoad(*form, gate);
        bool endedBehindTheBox = false;
        // Runs while the About box is modal: it releases the load, serves events until the load
        // ends, then closes the box.
        TModalCloser closer([&](QDialog* about) {
            gate.Release();
            endedBehindTheBox = RunEventsUntil([&] { return !form->Loading(); });
            about->reject();
        });
        form->UpdateActions();
        form->Action(TMainAction::About)->trigger();
        QVERIFY(closer.Closed);
        // The load ended while the box was still open.
        QVERIFY(endedBehindTheBox);
        QCOMPARE(form->Model()->rowCount(), phrases);
    }

    // A tool button's or a menu entry's status tip shows in the bar between
    // loads; during one the progress and the file name stay in sight.
    void statusTipsLeaveTheLoadInSight()
    {
        TLoadGate gate;
        auto form = MakeForm();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QStatusBar* bar = form->statusBar();
        auto* panel1 = form->findChild<QLabel*>(QStringLiteral("StatusPanel1"));
        QVERIFY(panel1);
        auto* toolBar = form->findChild<QToolBar*>(QStringLiteral("ToolBar"));
        QWidget* openButton = toolBar->widgetForAction(form->Action(TMainAction::Open));
        QVERIFY(openButton);
        // Way 0 enters the Open tool button; way 1 sends Find's status tip from the menu bar, as a
        // hovered menu entry does.
        const auto hover = [&](int way) {
            if (way == 0) {
                QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
                QApplication::sendEvent(openButton, &enter);
            } else {
                form->Action(TMainAction::Find)->showStatusText(form->menuBar());
            }
        };
        const QString tips[] = {QStringLiteral("Open the log files"), QStringLiteral("Find text")};

        for (int way : {0, 1}) {
            hover(way);
            QCOMPARE(bar->currentMessage(), tips[way]);
            // Cleared so the next way starts from an empty bar.
            bar->clearMessage();
        }
        form->SetFileChooser([&](QWidget*) { return QStringList{WriteLog("big.log", BigLog(3000))}; });
        StartHeldLoad(*form, gate);
        QVERIFY(RunEventsUntil([&] { return form->StatusText().startsWith(QStringLiteral(" Parsing: ")); }));
        for (int way : {0, 1}) {
            hover(way);
            // During the load no status tip appears, and the progress panel and the first status
            // panel stay visible.
            QCOMPARE(bar->currentMessage(), QString());
            QVERIFY(form->ProgressPanel()->isVisible());
            QVERIFY(panel1->isVisible());
        }
        // Released so the load ends before the window is destroyed.
        gate.Release();
        QVERIFY(RunEventsUntil([&] { return !form->Loading(); }));
    }
};

// Builds the application and runs every private slot. The moc include provides the Q_OBJECT code
// for a class declared in this .cpp file.
QTEST_MAIN(TMainFormTest)
#include "mainform_test.moc"
