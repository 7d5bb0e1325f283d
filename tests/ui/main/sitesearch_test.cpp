// The site's own search that a load found and no row reads: the bar above
// the table that offers it, Add it, which adds the row, stores it and reads
// the files again, and Not now; Options > Site host, which names the site.

#include "support/formtesting.h"
#include "ui/main/mainform.h"
#include "ui/main/sitesearchbar.h"

#include "engine/referrers/enginerow.h"
#include "settings/enginelist.h"
#include "settings/mainsettings.h"
#include "storedview/storedengines.h"

#include <QAction>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <mutex>
#include <string>
#include <vector>

using namespace velliqor;
using test::Recording;
using test::RunEventsUntil;
using test::TLoadRecord;

namespace {

const std::string kMagento = "Magento 2;shop.example/catalogsearch/result/;q=;p=;page1;12;on;;site";

// A shop's log: clicks on the results of its own search, 30 of them, with
// 6 phrases, and what the results pages load besides.
std::string ShopLog()
{
    const std::vector<std::string> phrases = {"blue+hat", "red+scarf", "boots", "belt", "gloves", "rain+coat"};
    std::string log;
    for (int i = 0; i < 30; ++i) {
        const std::string results = "https://www.shop.example/catalogsearch/result/?q=" +
                                    phrases[static_cast<std::size_t>(i) % phrases.size()] +
                                    "&p=" + std::to_string(1 + i % 3);
        for (const std::string& request :
             {"GET /product-" + std::to_string(i % 4) + ".html", std::string("GET /a.css")})
            log += "192.0.2.1 - - [03/Mar/2025:10:00:00 +0000] \"" + request + " HTTP/1.1\" 200 5 \"" + results +
                   "\" \"Mozilla/5.0\"\n";
        log += test::LogLine("https://www.google.com/search?q=shop");
    }
    return log;
}

TSiteSearchBar* Bar(const TMainForm& form) { return form.findChild<TSiteSearchBar*>(QStringLiteral("SiteSearchBar")); }

QString BarText(const TMainForm& form) { return form.findChild<QLabel*>(QStringLiteral("SiteSearchText"))->text(); }

void Press(const TMainForm& form, const char* button)
{
    form.findChild<QPushButton*>(QString::fromLatin1(button))->click();
}

}  // namespace

class TSiteSearchTest : public test::TWindowTestCase {
    Q_OBJECT

private slots:
    // A load of a shop's log offers its search above the table, which shows
    // what the rows in force read; Add it adds the row after them, stores
    // it and reads the files again, with the row.
    void addItAddsTheRowStoresItAndReadsAgain()
    {
        TLoadRecord record;
        TMainForm form;
        form.SetLoader(Recording(record));
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        const QString log = WriteLog("shop.log", ShopLog());
        QVERIFY(Bar(form));
        QVERIFY(Bar(form)->isHidden());
        QVERIFY(test::OpenFiles(form, {log}));
        QVERIFY(Bar(form)->isVisible());
        QCOMPARE(BarText(form), QStringLiteral("This site's own search was found: /catalogsearch/result/ (q=, pages "
                                               "of 12): 30 clicks, 6 phrases"));
        QCOMPARE(form.VisibleList().Count(), 1);  // Google's

        Press(form, "AddSiteSearchButton");
        QVERIFY(RunEventsUntil([&] { return record.Count() == 2 && !form.Loading(); }));
        QVERIFY(Bar(form)->isHidden());
        std::vector<TSearchEngine> expected = SearchEngineTable();
        expected.push_back(ParseEngineRow(kMagento));
        QCOMPARE(record.Engines.back(), expected);
        QCOMPARE(record.Files.back(), record.Files.front());
        QCOMPARE(EngineRowsOf(LoadEngineList()), expected);
        // Google's phrase and the shop's six, at their pages.
        QVERIFY(form.VisibleList().Count() > 6);
        // The search is read now: no bar after the next load.
        form.Action(TMainAction::Reload)->trigger();
        QVERIFY(RunEventsUntil([&] { return record.Count() == 3 && !form.Loading(); }));
        QVERIFY(Bar(form)->isHidden());
    }

    // Not now hides the bar, and the same search is not offered again while
    // the window lives; a log without a search of its own offers none.
    void notNowHidesIt()
    {
        TMainForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        const QString shop = WriteLog("shop.log", ShopLog());
        QVERIFY(test::OpenFiles(form, {shop}));
        QVERIFY(Bar(form)->isVisible());
        Press(form, "NotNowButton");
        QVERIFY(Bar(form)->isHidden());
        QVERIFY(test::OpenFiles(form, {shop}));
        QVERIFY(Bar(form)->isHidden());
        QCOMPARE(EngineRowsOf(LoadEngineList()), SearchEngineTable());

        TMainForm other;
        other.show();
        QVERIFY(test::OpenFiles(other, {WriteLog("plain.log", test::LogLine("https://www.google.com/search?q=x"))}));
        QVERIFY(Bar(other)->isHidden());
    }

    // A row in force that reads the search: no bar.
    void noBarWhereARowReadsIt()
    {
        TMainForm form;
        TLoadOptions options;
        std::vector<TSearchEngine> rows = SearchEngineTable();
        rows.push_back(ParseEngineRow("Shop;shop.example/catalogsearch;q=;p=;page1;12;on"));
        options.Engines = TSearchEngines(rows);
        form.SetLoadOptions(options);
        form.show();
        QVERIFY(test::OpenFiles(form, {WriteLog("shop.log", ShopLog())}));
        QVERIFY(Bar(form)->isHidden());
    }

    // Options > Site host names the host; the loads look for the search
    // there, and the name is stored.
    void siteHostIsNamedAndStored()
    {
        TMainForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        const auto name = [&](const QString& host) {
            test::TModalCloser closer([host](QDialog* dialog) {
                dialog->findChild<QLineEdit*>()->setText(host);
                dialog->accept();
            });
            form.Action(TMainAction::SiteHost)->trigger();
            QVERIFY(closer.Closed);
        };
        name(QStringLiteral("other.example"));
        const QString shop = WriteLog("shop.log", ShopLog());
        QVERIFY(test::OpenFiles(form, {shop}));
        QVERIFY(Bar(form)->isHidden());
        name(QStringLiteral("https://www.Shop.example/"));
        QVERIFY(test::OpenFiles(form, {shop}));
        QVERIFY(Bar(form)->isVisible());
        form.close();

        TMainSettings stored;
        TStoredFilters filters;
        LoadMainWindowSettings(stored, filters);
        QCOMPARE(stored.SiteHost, std::string("shop.example"));
    }
};

QTEST_MAIN(TSiteSearchTest)
#include "sitesearch_test.moc"
