// The Date range command: its dialog from the window, the list, title and
// status bar under a span of days, and the span's end at the next load.

#include "support/formtesting.h"
#include "ui/daterange/daterangeform.h"
#include "ui/main/mainform.h"
#include "ui/main/resultsmodel.h"

#include "results/text/dayspantext.h"
#include "support/testfiles.h"
#include "ui/about/version.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

using namespace velliqor;
using test::DatedSearch;
using test::RunEventsUntil;
using test::TModalCloser;

namespace {

std::string UndatedSearch(const std::string& query)
{
    return "10.0.0.1 - - \"GET / HTTP/1.1\" 200 512 \"https://www.google.com/search?q=" + query +
           "\" \"Mozilla/5.0\"\n";
}

// The lines of each day, so that a span's lines can be loaded alone. The
// days' maxima differ: a span scores by its own.
struct TDayLines {
    TDay Day;
    std::string Lines;
};

std::vector<TDayLines> SpreadLog()
{
    auto times = [](const std::string& line, int count) {
        std::string lines;
        for (int i = 0; i < count; ++i) lines += line;
        return lines;
    };
    return {
        {DayOf(2024, 3, 1),
         times(DatedSearch("01/Mar/2024", "red+shoes&start=30"), 5) + DatedSearch("01/Mar/2024", "blue+hat&start=10")},
        {DayOf(2024, 3, 5), DatedSearch("05/Mar/2024", "red+shoes&start=30") +
                                times(DatedSearch("05/Mar/2024", "blue+hat&start=10"), 2) +
                                DatedSearch("05/Mar/2024", "scarf")},
        {DayOf(2024, 3, 9),
         DatedSearch("09/Mar/2024", "green+tea&start=5") + DatedSearch("09/Mar/2024", "blue+hat&start=10")},
    };
}

// The log of those days within `range`, with a line without a date when asked.
std::string LogOf(const std::vector<TDayLines>& days, TDaySpan range, bool undated)
{
    std::string bytes = undated ? UndatedSearch("socks&start=50") : std::string();
    for (const TDayLines& day : days)
        if (range.Holds(day.Day)) bytes += day.Lines;
    return bytes;
}

// Every cell of every row, as shown.
QStringList Rows(const TMainForm& form)
{
    QStringList rows;
    const TResultsModel& model = *form.Model();
    for (int row = 0; row < model.rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model.columnCount(); ++column)
            cells << model.data(model.index(row, column)).toString();
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

QString CopyAll(TMainForm& form)
{
    form.Action(TMainAction::SelectAll)->trigger();
    form.Action(TMainAction::Copy)->trigger();
    return QApplication::clipboard()->text();
}

// The title over a load of access.log.
const QString kTitle = QStringLiteral("access.log - Velliqor ") + GetVersionString(false);

}  // namespace

class TDateRangeTest : public test::TWindowTestCase {
    Q_OBJECT

private:
    static std::unique_ptr<TMainForm> LoadedForm(const QString& file)
    {
        auto form = std::make_unique<TMainForm>();
        form->show();
        [&] { QVERIFY(test::OpenFiles(*form, {file})); }();
        form->UpdateActions();
        return form;
    }

    // Runs the command; `answer` handles the dialog, which opened with the
    // dates in `shown`.
    static void RunDateRange(TMainForm& form, const std::function<void(TDateRangeForm&)>& answer, QDate* shownFrom,
                             QDate* shownTo)
    {
        bool seen = false;
        TModalCloser closer([&](QDialog* dialog) {
            auto* rangeForm = qobject_cast<TDateRangeForm*>(dialog);
            if (!rangeForm) {
                dialog->reject();
                return;
            }
            seen = true;
            if (shownFrom) *shownFrom = rangeForm->findChild<QDateEdit*>(QStringLiteral("FromEdit"))->date();
            if (shownTo) *shownTo = rangeForm->findChild<QDateEdit*>(QStringLiteral("ToEdit"))->date();
            answer(*rangeForm);
        });
        QVERIFY(form.Action(TMainAction::DateRange)->isEnabled());
        form.Action(TMainAction::DateRange)->trigger();
        QVERIFY(seen);
    }

    static void ChooseDays(TMainForm& form, TDaySpan range)
    {
        RunDateRange(
            form,
            [range](TDateRangeForm& dialog) {
                dialog.findChild<QDateEdit*>(QStringLiteral("FromEdit"))->setDate(DateOfDay(range.First));
                dialog.findChild<QDateEdit*>(QStringLiteral("ToEdit"))->setDate(DateOfDay(range.Last));
                dialog.findChild<QPushButton*>(QStringLiteral("OKButton"))->click();
            },
            nullptr, nullptr);
    }

private slots:
    // A span shows what a load of its lines alone shows: the same rows,
    // hits and scores, in the list and in what Copy takes, and so it stays
    // through the rebuilds and sorts that follow.
    void spanShowsWhatALoadOfItsLinesShows_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::newRow("first day") << DayOf(2024, 3, 1) << DayOf(2024, 3, 1);
        QTest::newRow("last two days") << DayOf(2024, 3, 5) << DayOf(2024, 3, 9);
        QTest::newRow("a day without hits in it") << DayOf(2024, 3, 2) << DayOf(2024, 3, 5);
        QTest::newRow("every day seen") << DayOf(2024, 3, 1) << DayOf(2024, 3, 9);
    }

    void spanShowsWhatALoadOfItsLinesShows()
    {
        QFETCH(int, first);
        QFETCH(int, last);
        const TDaySpan range{first, last};
        const std::vector<TDayLines> days = SpreadLog();
        auto form = LoadedForm(WriteLog("access.log", LogOf(days, kAllDays, true)));
        auto alone = LoadedForm(WriteLog("span.log", LogOf(days, range, false)));
        const QStringList wholeRows = Rows(*form);
        QCOMPARE(wholeRows.size(), 5);  // four phrases of dated lines and the undated one

        ChooseDays(*form, range);
        QCOMPARE(form->DaySpan(), std::optional<TDaySpan>(range));
        QVERIFY(!Rows(*alone).isEmpty());
        QCOMPARE(Rows(*form), Rows(*alone));
        QVERIFY(Rows(*form) != wholeRows);  // the undated line is in no span
        QCOMPARE(CopyAll(*form), CopyAll(*alone));

        for (TMainAction command : {TMainAction::Word, TMainAction::ByHit, TMainAction::ByRev}) {
            form->Action(command)->trigger();
            alone->Action(command)->trigger();
            QCOMPARE(Rows(*form), Rows(*alone));
        }
        QCOMPARE(form->DaySpan(), std::optional<TDaySpan>(range));
    }

    // The dialog starts at the days the load saw, then at the span in force;
    // the title and the status bar show the span, and All dates takes it
    // away again in one click.
    void titleAndStatusBarShowTheSpanUntilAllDates()
    {
        const std::vector<TDayLines> days = SpreadLog();
        auto form = LoadedForm(WriteLog("access.log", LogOf(days, kAllDays, true)));
        const QStringList wholeRows = Rows(*form);
        const QString summary = form->StatusText();
        QVERIFY2(summary.endsWith(QStringLiteral("; 1 line without a date")), qPrintable(summary));
        QCOMPARE(form->windowTitle(), kTitle);
        auto* panel = form->findChild<QLabel*>(QStringLiteral("DaySpanPanel"));
        QVERIFY(panel);
        QVERIFY(!panel->isVisible());

        QDate from;
        QDate to;
        RunDateRange(
            *form, [](TDateRangeForm& dialog) { dialog.reject(); }, &from, &to);
        QCOMPARE(from, QDate(2024, 3, 1));
        QCOMPARE(to, QDate(2024, 3, 9));
        QCOMPARE(form->DaySpan(), std::nullopt);

        ChooseDays(*form, {DayOf(2024, 3, 5), DayOf(2024, 3, 9)});
        QCOMPARE(form->windowTitle(), kTitle + QStringLiteral(" - 2024-03-05 to 2024-03-09"));
        QCOMPARE(form->DaySpanText(), QStringLiteral("Dates: 2024-03-05 to 2024-03-09"));
        QVERIFY(panel->isVisible());
        QCOMPARE(form->StatusText(), summary);

        RunDateRange(
            *form, [](TDateRangeForm& dialog) { dialog.findChild<QPushButton*>(QStringLiteral("AllButton"))->click(); },
            &from, &to);
        QCOMPARE(from, QDate(2024, 3, 5));
        QCOMPARE(to, QDate(2024, 3, 9));
        QCOMPARE(form->DaySpan(), std::nullopt);
        QCOMPARE(Rows(*form), wholeRows);
        QCOMPARE(form->windowTitle(), kTitle);
        QVERIFY(!panel->isVisible());
    }

    // Reload, like any load, reads the whole files and shows all dates.
    void aNewLoadShowsAllDates()
    {
        const std::vector<TDayLines> days = SpreadLog();
        auto form = LoadedForm(WriteLog("access.log", LogOf(days, kAllDays, false)));
        const QStringList wholeRows = Rows(*form);
        ChooseDays(*form, {DayOf(2024, 3, 9), DayOf(2024, 3, 9)});
        QCOMPARE(form->windowTitle(), kTitle + QStringLiteral(" - 2024-03-09"));

        form->Action(TMainAction::Reload)->trigger();
        QVERIFY(RunEventsUntil([&] { return !form->Loading(); }));
        QCOMPARE(form->DaySpan(), std::nullopt);
        QCOMPARE(Rows(*form), wholeRows);
        QCOMPARE(form->windowTitle(), kTitle);
        QCOMPARE(form->DaySpanText(), QString());
        // Today's summary, with no word of dates when every line had one.
        QVERIFY2(!form->StatusText().contains(QStringLiteral("date")), qPrintable(form->StatusText()));
    }

    // Without a dated hit there are no days to choose from.
    void commandIsOffWithoutDays()
    {
        auto form = LoadedForm(WriteLog("access.log", UndatedSearch("socks") + UndatedSearch("hat")));
        QCOMPARE(form->Model()->rowCount(), 2);
        QVERIFY(!form->Action(TMainAction::DateRange)->isEnabled());
        QVERIFY2(form->StatusText().endsWith(QStringLiteral("; 2 lines without a date")),
                 qPrintable(form->StatusText()));
    }
};

QTEST_MAIN(TDateRangeTest)
#include "daterange_test.moc"
