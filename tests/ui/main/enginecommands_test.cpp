// The window's commands around the engine rows: Engines, which saves the rows
// and offers to read the files again, Reload, and the order and column of
// the engines while more than one is on.

#include "support/formtesting.h"
#include "ui/engines/enginesform.h"
#include "ui/main/mainform.h"
#include "ui/main/resultsmodel.h"

#include "results/rows/rowtexts.h"
#include "settings/enginelist.h"
#include "settings/mainsettings.h"
#include "storedview/storedengines.h"
#include "support/testfiles.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

using namespace velliqor;
using test::Recording;
using test::RunEventsUntil;
using test::TLoadRecord;

namespace {

std::string Search(const std::string& address) { return test::LogLine(address); }

// Google and Bing alone on.
std::vector<TSearchEngine> GoogleAndBing()
{
    std::vector<TSearchEngine> rows = SearchEngineTable();
    rows[1].On = true;
    return rows;
}

QString Cell(const TMainForm& form, int row, int column)
{
    return form.Model()->data(form.Model()->index(row, column)).toString();
}

void ClickHeader(TMainForm& form, int column)
{
    QHeaderView* header = form.ListView()->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
}

}  // namespace

class TEngineCommandsTest : public test::TWindowTestCase {
    Q_OBJECT

private:
    // Phrases from Google and from Bing, "hat" from both.
    QString TwoEngineLog()
    {
        return WriteLog("access.log", Search("https://www.google.com/search?q=hat") +
                                          Search("https://www.bing.com/search?q=hat&first=11") +
                                          Search("https://www.bing.com/search?q=coat") +
                                          Search("https://www.google.com/search?q=scarf&start=10"));
    }

private slots:
    // Reload reads the files of the last load again, however they came;
    // F5 is its key.
    void reloadRepeatsTheLastFiles()
    {
        TLoadRecord record;
        TMainForm form;
        form.SetLoader(Recording(record));
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        form.UpdateActions();
        QVERIFY(!form.Action(TMainAction::Reload)->isEnabled());

        const QStringList two = {WriteLog("a.log", Search("https://www.google.com/search?q=hat")),
                                 WriteLog("b.log", Search("https://www.google.com/search?q=coat"))};
        QVERIFY(test::OpenFiles(form, two));
        form.UpdateActions();
        QVERIFY(form.Action(TMainAction::Reload)->isEnabled());
        form.Action(TMainAction::Reload)->trigger();
        QVERIFY(RunEventsUntil([&] { return !form.Loading(); }));
        QCOMPARE(record.Count(), 2u);
        QCOMPARE(record.Files[1], record.Files[0]);
        QCOMPARE(record.Files[1].size(), 2u);
        QCOMPARE(form.Model()->rowCount(), 2);

        const QString dropped = WriteLog("c.log", Search("https://www.google.com/search?q=scarf"));
        form.StartLoad({dropped});
        QVERIFY(RunEventsUntil([&] { return !form.Loading(); }));
        QTest::keyClick(&form, Qt::Key_F5);
        QVERIFY(RunEventsUntil([&] { return !form.Loading(); }));
        QCOMPARE(record.Count(), 4u);
        QCOMPARE(record.Files[3], std::vector<std::string>{dropped.toStdString()});
        QCOMPARE(Cell(form, 0, kColumnPhrase), QStringLiteral("scarf"));
    }

    // Standard input is read once, and no second load starts during one.
    void reloadIsOffWhileLoadingAndAfterStandardInput()
    {
        TMainForm form;
        form.show();
        test::TLoadGate gate;
        std::string big;
        for (int i = 0; i < 3000; ++i) big += Search("https://www.google.com/search?q=phrase+" + std::to_string(i));
        TLoadOptions options;
        options.ChunkSize = 4096;
        form.SetLoadOptions(options);
        form.SetLoader(gate.Loader());
        form.StartLoad({WriteLog("big.log", big)});
        QVERIFY(RunEventsUntil([&] { return gate.Held(); }));
        form.UpdateActions();
        QVERIFY(!form.Action(TMainAction::Reload)->isEnabled());
        gate.Release();
        QVERIFY(RunEventsUntil([&] { return !form.Loading(); }));
        form.UpdateActions();
        QVERIFY(form.Action(TMainAction::Reload)->isEnabled());

        TLoadRecord record;
        form.SetLoader(Recording(record, false));
        form.StartLoad({QStringLiteral("-")});
        QVERIFY(RunEventsUntil([&] { return !form.Loading(); }));
        QCOMPARE(record.Count(), 1u);
        form.UpdateActions();
        QVERIFY(!form.Action(TMainAction::Reload)->isEnabled());
        form.Action(TMainAction::Reload)->trigger();
        QVERIFY(!form.Loading());
    }

    // New rows are saved and read by the next load; with files loaded, the
    // window offers to read them again at once.
    void enginesAreSavedAndTheFilesReadAgain_data()
    {
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<QString>("answer");  // to the question; empty: none asked
        QTest::newRow("nothing loaded") << false << QString();
        QTest::newRow("loaded, read again") << true << "&Yes";
        QTest::newRow("loaded, not now") << true << "&No";
    }

    void enginesAreSavedAndTheFilesReadAgain()
    {
        QFETCH(bool, loaded);
        QFETCH(QString, answer);
        TLoadRecord record;
        TMainForm form;
        form.SetLoader(Recording(record));
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        if (loaded) QVERIFY(test::OpenFiles(form, {TwoEngineLog()}));
        QCOMPARE(form.Model()->columnCount(), 5);

        QString question;
        test::TDialogSteps steps({
            {&TEnginesForm::staticMetaObject,
             [](QDialog* dialog) {
                 // Bing, second in the built-in rows, goes on.
                 dialog->findChild<QListWidget*>(QStringLiteral("ListBox"))->item(1)->setCheckState(Qt::Checked);
                 dialog->findChild<QPushButton*>(QStringLiteral("OKButton"))->click();
             }},
            {&QMessageBox::staticMetaObject,
             [&](QDialog* dialog) {
                 auto* box = static_cast<QMessageBox*>(dialog);
                 question = box->text();
                 for (QAbstractButton* button : box->buttons())
                     if (button->text() == answer) button->click();
                 // A question that should not come must not hold the test.
                 if (box->isVisible()) box->reject();
             }},
        });
        form.UpdateActions();
        QVERIFY(form.Action(TMainAction::Engines)->isEnabled());
        form.Action(TMainAction::Engines)->trigger();
        QVERIFY(RunEventsUntil([&] { return !form.Loading(); }));

        QCOMPARE(question, answer.isEmpty() ? QString() : QString::fromLatin1(kReadAgainQuestion));
        QCOMPARE(EngineRowsOf(LoadEngineList()), GoogleAndBing());
        const bool readAgain = answer == QLatin1String("&Yes");
        QCOMPARE(record.Count(), static_cast<std::size_t>(loaded) + static_cast<std::size_t>(readAgain));
        if (readAgain) {
            QCOMPARE(record.Files[1], record.Files[0]);
            QCOMPARE(record.Engines[1], GoogleAndBing());
            // Read with two engines: "hat" from each, and the Engine column.
            QCOMPARE(form.Model()->rowCount(), 4);
            QCOMPARE(form.Model()->columnCount(), 6);
        }
        // Any later load reads with them too.
        QVERIFY(test::OpenFiles(form, {WriteLog("next.log", Search("https://www.bing.com/search?q=coat"))}));
        QCOMPARE(record.Engines.back(), GoogleAndBing());
        QCOMPARE(form.Model()->rowCount(), 1);
    }

    // OK without a change writes nothing, so the store goes on following
    // the built-in rows, and asks nothing; nor does Cancel after changes.
    void unchangedEnginesAreNeitherSavedNorReadAgain_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("OK, unchanged") << false;
        QTest::newRow("changed, cancelled") << true;
    }

    void unchangedEnginesAreNeitherSavedNorReadAgain()
    {
        QFETCH(bool, cancel);
        TLoadRecord record;
        TMainForm form;
        form.SetLoader(Recording(record));
        form.show();
        QVERIFY(test::OpenFiles(form, {TwoEngineLog()}));
        QString question;
        test::TDialogSteps steps({
            {&TEnginesForm::staticMetaObject,
             [cancel](QDialog* dialog) {
                 if (cancel) {
                     dialog->findChild<QListWidget*>(QStringLiteral("ListBox"))->item(1)->setCheckState(Qt::Checked);
                     dialog->findChild<QPushButton*>(QStringLiteral("CancelButton"))->click();
                 } else {
                     dialog->findChild<QPushButton*>(QStringLiteral("OKButton"))->click();
                 }
             }},
            {&QMessageBox::staticMetaObject,
             [&](QDialog* box) {
                 question = static_cast<QMessageBox*>(box)->text();
                 box->reject();
             }},
        });
        form.Action(TMainAction::Engines)->trigger();
        QCOMPARE(question, QString());
        QVERIFY(!form.Loading());
        QVERIFY(!LoadEngineList().has_value());
        QCOMPARE(record.Count(), 1u);
        QVERIFY(test::OpenFiles(form, {TwoEngineLog()}));
        QCOMPARE(record.Engines.back(), SearchEngineTable());
    }

    // Sort by Engine comes with the Engine column, as does the click on its
    // header; the engines sort in the rows' order.
    void sortByEngine()
    {
        TMainForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QAction* byEngine = form.Action(TMainAction::ByEng);
        QVERIFY(test::OpenFiles(form, {TwoEngineLog()}));
        form.UpdateActions();
        QVERIFY(!byEngine->isVisible());
        QVERIFY(!byEngine->isEnabled());

        TLoadOptions options;
        options.Engines = TSearchEngines(GoogleAndBing());
        form.SetLoadOptions(options);
        form.Action(TMainAction::Reload)->trigger();
        QVERIFY(RunEventsUntil([&] { return !form.Loading(); }));
        form.UpdateActions();
        QCOMPARE(form.Model()->columnCount(), 6);
        QVERIFY(byEngine->isVisible());
        QVERIFY(byEngine->isEnabled());

        byEngine->trigger();
        QCOMPARE(SortCodeOf(form.View().Order), 5);
        QStringList engines;
        for (int row = 0; row < form.Model()->rowCount(); ++row) engines << Cell(form, row, kColumnEngine);
        QCOMPARE(engines, QStringList({"Google", "Google", "Bing", "Bing"}));
        form.UpdateActions();
        QVERIFY(byEngine->isChecked());
        QVERIFY(!form.Action(TMainAction::ByRat)->isChecked());

        // The header of the sixth column: the same key again reverses it.
        ClickHeader(form, kColumnEngine);
        QCOMPARE(SortCodeOf(form.View().Order), -5);
        QCOMPARE(Cell(form, 0, kColumnEngine), QStringLiteral("Bing"));
        ClickHeader(form, kColumnPhrase);
        ClickHeader(form, kColumnEngine);
        QCOMPARE(SortCodeOf(form.View().Order), 5);
        QCOMPARE(Cell(form, 0, kColumnEngine), QStringLiteral("Google"));
    }

    // In a window of the designed size the Engine column comes into sight
    // whole, the phrase column giving it room, which it gets back with the
    // next load of one engine; the settings keep the width the user gave it.
    void engineColumnFitsTheDesignedWindow()
    {
        {
            TMainForm form;
            TLoadOptions options;
            options.Engines = TSearchEngines(GoogleAndBing());
            form.SetLoadOptions(options);
            form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            QCOMPARE(form.size(), QSize(kDefaultWindowWidth, kDefaultWindowHeight));
            QVERIFY(test::OpenFiles(form, {TwoEngineLog()}));
            QTableView* view = form.ListView();
            QHeaderView* header = view->horizontalHeader();
            QCOMPARE(header->count(), 6);
            QVERIFY2(header->length() <= view->viewport()->width(),
                     qPrintable(QStringLiteral("%1 > %2").arg(header->length()).arg(view->viewport()->width())));
            QVERIFY(header->sectionSize(kColumnPhrase) < kDefaultColumnWidths[kColumnPhrase]);

            form.SetLoadOptions({});
            form.Action(TMainAction::Reload)->trigger();
            QVERIFY(RunEventsUntil([&] { return !form.Loading(); }));
            QCOMPARE(header->count(), 5);
            QCOMPARE(header->sectionSize(kColumnPhrase), kDefaultColumnWidths[kColumnPhrase]);

            // Closed while the Engine column narrows it, the phrase column
            // is stored as the user had it.
            form.SetLoadOptions(options);
            form.Action(TMainAction::Reload)->trigger();
            QVERIFY(RunEventsUntil([&] { return !form.Loading(); }));
            QVERIFY(header->sectionSize(kColumnPhrase) < kDefaultColumnWidths[kColumnPhrase]);
            header->resizeSection(kColumnScore, 71);
        }
        TMainSettings stored;
        TStoredFilters filters;
        LoadMainWindowSettings(stored, filters);
        QCOMPARE(stored.ColumnWidths, (std::vector<std::int32_t>{50, 300, 50, 50, 71}));
    }

    // The Engine column's width is the window's alone: the five stored
    // widths stay as they are, and it starts at its default each time.
    void engineColumnWidthIsNotStored()
    {
        TLoadOptions options;
        options.Engines = TSearchEngines(GoogleAndBing());
        {
            TMainForm form;
            form.SetLoadOptions(options);
            form.show();
            QVERIFY(test::OpenFiles(form, {TwoEngineLog()}));
            QHeaderView* header = form.ListView()->horizontalHeader();
            QCOMPARE(header->count(), 6);
            header->resizeSection(kColumnPhrase, 222);
            header->resizeSection(kColumnEngine, 333);
        }
        TMainSettings stored;
        TStoredFilters filters;
        LoadMainWindowSettings(stored, filters);
        QCOMPARE(stored.ColumnWidths, (std::vector<std::int32_t>{50, 222, 50, 50, 70}));

        TMainForm form;
        form.SetLoadOptions(options);
        form.show();
        QVERIFY(test::OpenFiles(form, {TwoEngineLog()}));
        QHeaderView* header = form.ListView()->horizontalHeader();
        QCOMPARE(header->sectionSize(kColumnPhrase), 222);
        QCOMPARE(header->sectionSize(kColumnEngine), 90);
    }
};

QTEST_MAIN(TEngineCommandsTest)
#include "enginecommands_test.moc"
