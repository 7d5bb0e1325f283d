// View > Clicks without a phrase, and the text that stands in the place of
// a table that a load left empty.

#include "support/formtesting.h"
#include "ui/main/mainform.h"
#include "ui/main/resultsmodel.h"
#include "ui/main/sitesearchbar.h"

#include "results/rows/rowtexts.h"
#include "results/text/sitesearchtext.h"
#include "support/testfiles.h"

#include <QAction>
#include <QBrush>
#include <QGuiApplication>
#include <QLabel>
#include <QPalette>
#include <QTableView>
#include <QTest>

#include <memory>
#include <string>

using namespace velliqor;
using test::LogLine;
using test::RunEventsUntil;

namespace {

std::string Times(const std::string& line, int count)
{
    std::string lines;
    for (int i = 0; i < count; ++i) lines += line;
    return lines;
}

// Google's clicks without a phrase: 3 at no position, 1 at 20.
std::string Clicks()
{
    return Times(LogLine("https://www.google.com/"), 3) + LogLine("https://www.google.de/?start=20") + LogLine("-");
}

// Clicks on the results of a shop's own search: 30 of them, with 6 phrases,
// on 3 pages.
std::string ShopSearch()
{
    const char* const phrases[] = {"blue+hat", "red+scarf", "boots", "belt", "gloves", "rain+coat"};
    std::string log;
    for (int i = 0; i < 30; ++i) {
        log += "192.0.2.1 - - [03/Mar/2025:10:00:00 +0000] \"GET /product-" + std::to_string(i % 4) +
               ".html HTTP/1.1\" 200 5 \"https://www.shop.example/catalogsearch/result/?q=" + phrases[i % 6] +
               "&p=" + std::to_string(1 + i % 3) + "\" \"Mozilla/5.0\"\n";
    }
    return log;
}

std::string Phrases()
{
    return Times(LogLine("https://www.google.com/search?q=red+shoes&start=10"), 2) +
           LogLine("https://www.google.com/search?q=hat");
}

// Phrase, hits, position and score of each row, as shown.
QStringList Rows(const TMainForm& form)
{
    QStringList rows;
    const TResultsModel& model = *form.Model();
    for (int row = 0; row < model.rowCount(); ++row) {
        QStringList cells;
        for (const int column : {kColumnPhrase, kColumnHits, kColumnPosition, kColumnScore})
            cells << model.data(model.index(row, column)).toString();
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

QLabel* Note(const TMainForm& form) { return form.ListView()->viewport()->findChild<QLabel*>("EmptyTableNote"); }

}  // namespace

class TNotProvidedTest : public test::TWindowTestCase {
    Q_OBJECT

private:
    static std::unique_ptr<TMainForm> ShownForm()
    {
        auto form = std::make_unique<TMainForm>();
        form->show();
        return form;
    }

    // Triggers the command and serves events until the load it starts ends.
    static void ToggleClicks(TMainForm& form)
    {
        form.UpdateActions();
        QVERIFY(form.Action(TMainAction::NotProvided)->isEnabled());
        form.Action(TMainAction::NotProvided)->trigger();
        QVERIFY(form.Loading());
        QVERIFY(RunEventsUntil([&] { return !form.Loading(); }));
        form.UpdateActions();
    }

private slots:
    // A load that gives no row says why where the table would be, over the
    // whole of it; the next load that gives rows takes the text away.
    void anEmptyTableSaysWhy()
    {
        auto form = ShownForm();
        QLabel* note = Note(*form);
        QVERIFY(note);
        QVERIFY(!note->isVisible());
        QVERIFY(test::OpenFiles(*form, {WriteLog("clicks.log", Clicks())}));
        QCOMPARE(form->Model()->rowCount(), 0);
        QVERIFY(note->isVisible());
        QCOMPARE(note->text(), QStringLiteral("No search phrase in 5 lines read.\n"
                                              "4 search engine clicks came without a phrase: Google 4.\n"
                                              "View > Clicks without a phrase shows them."));
        QCOMPARE(note->geometry(), form->ListView()->viewport()->rect());
        form->resize(form->width() + 40, form->height() + 30);
        QTRY_COMPARE(note->geometry(), form->ListView()->viewport()->rect());

        QVERIFY(test::OpenFiles(*form, {WriteLog("access.log", Phrases())}));
        QCOMPARE(form->Model()->rowCount(), 2);
        QVERIFY(!note->isVisible());

        // The site's own search found, as the bar above the table offers it.
        QVERIFY(test::OpenFiles(*form, {WriteLog("shop.log", ShopSearch())}));
        auto* bar = form->findChild<TSiteSearchBar*>();
        QVERIFY(bar && !bar->isHidden());
        QVERIFY(note->isVisible());
        QCOMPARE(note->text(), QStringLiteral("No search phrase in 30 lines read.\n") +
                                   SiteSearchFoundText(bar->Offered(), QLocale()));
    }

    // The command reads the last load's files again with the clicks as rows
    // of their own, shown as "(not provided)" in the disabled text's colour,
    // the phrase rows and their scores as they were; it is stored, and off
    // again it reads them without.
    void theCommandReadsTheFilesAgainWithTheClicks()
    {
        const QString log = WriteLog("access.log", Phrases() + Clicks());
        QStringList phraseRows;
        {
            auto form = ShownForm();
            QVERIFY(test::OpenFiles(*form, {log}));
            form->UpdateActions();
            QVERIFY(!form->Action(TMainAction::NotProvided)->isChecked());
            phraseRows = Rows(*form);
            QCOMPARE(phraseRows.size(), 2);
            QVERIFY(!Note(*form)->isVisible());

            ToggleClicks(*form);
            QVERIFY(form->Action(TMainAction::NotProvided)->isChecked());
            QStringList rows = Rows(*form);
            rows.sort();
            // The score of the click at 20 is the log of 20 times the phrase
            // rows' most hits, 2.
            QStringList expected = phraseRows + QStringList{QStringLiteral("(not provided)|3||1.0986"),
                                                            QStringLiteral("(not provided)|1|20|3.6889")};
            expected.sort();
            QCOMPARE(rows, expected);
            const TResultsModel& model = *form->Model();
            for (int row = 0; row < model.rowCount(); ++row) {
                const QModelIndex phrase = model.index(row, kColumnPhrase);
                const QVariant colour = model.data(phrase, Qt::ForegroundRole);
                if (model.data(phrase).toString() == QStringLiteral("(not provided)")) {
                    QCOMPARE(colour.value<QBrush>(),
                             QGuiApplication::palette().brush(QPalette::Disabled, QPalette::Text));
                } else {
                    QVERIFY(!colour.isValid());
                }
                QVERIFY(!model.data(model.index(row, kColumnHits), Qt::ForegroundRole).isValid());
            }
            QVERIFY(form->close());
        }
        auto next = ShownForm();
        next->UpdateActions();
        QVERIFY(next->Action(TMainAction::NotProvided)->isChecked());
        QVERIFY(test::OpenFiles(*next, {log}));
        QCOMPARE(next->Model()->rowCount(), 4);
        ToggleClicks(*next);
        QVERIFY(!next->Action(TMainAction::NotProvided)->isChecked());
        QCOMPARE(Rows(*next), phraseRows);
    }
};

QTEST_MAIN(TNotProvidedTest)
#include "notprovided_test.moc"
