/*
 * Qt Test cases for TEngineEditForm, the dialog that edits one TSearchEngine row. The form takes
 * the other rows, against which names must not clash, and with TEditPurpose::Add it also offers a
 * box of starting points. SetRow fills the fields and Row() reads them back. An example address
 * follows the fields until the user types in it, and a result label shows what the row makes of
 * that example. OK checks the row and refuses a wrong one with a message box, which the cases
 * answer through TModalAnswer and BoxAnswer. Each case starts from an empty store.
 */
#include "dialogtesting.h"
#include "ui/engines/engineeditform.h"

#include "engine/referrers/engineexample.h"
#include "engine/referrers/enginerow.h"
#include "engine/sitesearch/platforms.h"
#include "results/text/sitesearchtext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

using namespace velliqor;
using namespace velliqor::test;

namespace {

template <typename T>
T* Field(const TEngineEditForm& form, const char* name)
{
    // A child missing by that name gives nullptr. AddingStartsFromAPlatform relies on this to show
    // that an edit has no start box.
    return form.findChild<T*>(QString::fromLatin1(name));
}

// The fields as a user fills them in.
struct TTyped {
    QString Name, Host, Keys, PosKey;
    // Meaning is an index in the meaning box, not an enum value: index 2 reads back as
    // TPositionMeaning::Page0 in ShowsAndGivesTheRow.
    int Meaning = 0;
    int Size = 10;
};

void Fill(TEngineEditForm& form, const TTyped& typed)
{
    Field<QLineEdit>(form, "NameEdit")->setText(typed.Name);
    Field<QLineEdit>(form, "HostEdit")->setText(typed.Host);
    // The phrase keys are a single comma-separated text in an editable combo box.
    Field<QComboBox>(form, "KeysBox")->setEditText(typed.Keys);
    Field<QLineEdit>(form, "PosKeyEdit")->setText(typed.PosKey);
    Field<QComboBox>(form, "MeaningBox")->setCurrentIndex(typed.Meaning);
    Field<QSpinBox>(form, "SizeBox")->setValue(typed.Size);
}

QString Example(const TEngineEditForm& form) { return Field<QLineEdit>(form, "ExampleEdit")->text(); }
QString Result(const TEngineEditForm& form) { return Field<QLabel>(form, "ResultLabel")->text(); }

// Fields are given in declaration order. kBlog spells out an empty charset to reach its kind,
// TRowKind::Site, while kShop leaves both at their defaults.
const TSearchEngine kShop = {"Shop", "shop.example/find", {"q=", "s="}, "page=", TPositionMeaning::Page1, 20, false};
const TSearchEngine kBlog = {"Blog", "blog.example/", {"s="}, "/page/", TPositionMeaning::Page1, 10, true,
                             "",     TRowKind::Site};

}  // namespace

class TEngineEditFormTest : public QObject {
    Q_OBJECT

private slots:
    // init runs before every case, so no case sees what an earlier one stored.
    void init() { ClearStore(); }

    // The fields show the row, and give it back; what no field shows (off)
    // stays; blanks typed around texts and keys go.
    void ShowsAndGivesTheRow()
    {
        // {} means no other rows; with no purpose given, the form edits.
        TEngineEditForm form(nullptr, {});
        QCOMPARE(form.windowTitle(), QStringLiteral("Edit engine"));
        form.SetRow(kShop);
        QCOMPARE(Field<QLineEdit>(form, "NameEdit")->text(), QStringLiteral("Shop"));
        // The row's keys are shown joined by ", ".
        QCOMPARE(Field<QComboBox>(form, "KeysBox")->currentText(), QStringLiteral("q=, s="));
        QCOMPARE(Field<QComboBox>(form, "MeaningBox")->currentText(),
                 QStringLiteral("Page number from 1 (1, 2, 3...)"));
        QCOMPARE(form.Row(), kShop);
        // The keys of a site's own search are offered.
        QCOMPARE(Field<QComboBox>(form, "KeysBox")->itemText(0), QStringLiteral("q=, query=, s=, search=, keyword="));
        // The page size cannot leave the range the rows keep.
        QCOMPARE(Field<QSpinBox>(form, "SizeBox")->minimum(), kMinPageSize);
        QCOMPARE(Field<QSpinBox>(form, "SizeBox")->maximum(), kMaxPageSize);

        // Blanks around each text and around each key are dropped: " query= ,s= " becomes
        // {"query=", "s="}. Meaning index 2 gives Page0 and size 50 stays 50.
        Fill(form, {" My shop ", " shop.example/find ", " query= ,s= ", " p= ", 2, 50});
        const TSearchEngine typed = {
            "My shop", "shop.example/find", {"query=", "s="}, "p=", TPositionMeaning::Page0, 50, false};
        QCOMPARE(form.Row(), typed);
    }

    // The box tells a site's own search from an engine, both ways.
    void ShowsAndGivesTheRowsKind()
    {
        TEngineEditForm form(nullptr, {});
        auto* site = Field<QCheckBox>(form, "SiteBox");
        QCOMPARE(site->text(), QStringLiteral("&This site's own search"));
        form.SetRow(kShop);
        QVERIFY(!site->isChecked());
        form.SetRow(kBlog);
        QVERIFY(site->isChecked());
        QCOMPARE(form.Row(), kBlog);
        // The box changes only Kind, and ticking it again gives kBlog back whole.
        site->setChecked(false);
        QCOMPARE(form.Row().Kind, TRowKind::Engine);
        site->setChecked(true);
        QCOMPARE(form.Row(), kBlog);
    }

    // A site's example has its page in the path; an address without the page
    // is its first page, while an engine's tells no position.
    void ASiteRowsExample()
    {
        TEngineEditForm form(nullptr, {});
        form.show();
        form.SetRow(kBlog);
        // For kBlog the page sits in the path after "/page/". Page 2 at 10 a page, counted from 1,
        // is position (2 - 1) * 10 = 10.
        QCOMPARE(Example(form), QStringLiteral("https://blog.example/page/2/?s=blue+hat"));
        QCOMPARE(Result(form), QStringLiteral("Phrase \"blue hat\", position 10"));
        auto* example = Field<QLineEdit>(form, "ExampleEdit");
        example->selectAll();
        // After selectAll, keyClicks replaces the text as a user would, so the example now counts
        // as typed in.
        QTest::keyClicks(example, QStringLiteral("https://blog.example/?s=tea"));
        // With no page in the address, the site's first page is position 0.
        QCOMPARE(Result(form), QStringLiteral("Phrase \"tea\", position 0"));
        Field<QCheckBox>(form, "SiteBox")->setChecked(false);
        // As an engine, the row does not read the page from the path, so no position is given.
        QCOMPARE(Result(form), QStringLiteral("Phrase \"tea\", no position"));
    }

    // The charset field shows Windows-1252 for a row without one, and a
    // row's own; the example's phrase is shown in it as the table would.
    void ShowsTheRowsCharset()
    {
        TEngineEditForm form(nullptr, {});
        form.show();
        auto* charset = Field<QComboBox>(form, "CharsetBox");
        form.SetRow(kShop);
        // An empty charset is shown as Windows-1252 and given back empty.
        QCOMPARE(charset->currentText(), QStringLiteral("Windows-1252"));
        QCOMPARE(form.Row().Charset, std::string());
        form.SetRow(SearchEngineTable()[4]);  // Baidu
        QCOMPARE(charset->currentText(), QStringLiteral("GB18030"));
        QCOMPARE(form.Row(), SearchEngineTable()[4]);
        auto* example = Field<QLineEdit>(form, "ExampleEdit");
        // The same percent-encoded bytes give different phrases under the two charsets, as the two
        // results show.
        example->setText(QStringLiteral("https://www.baidu.com/s?wd=%C4%E3%BA%C3&pn=10"));
        QCOMPARE(Result(form), QString::fromUtf16(u"Phrase \"你好\", position 10"));
        // Windows-1252, in any case, is stored as an empty charset: the default.
        charset->setEditText(QStringLiteral("windows-1252"));
        QCOMPARE(form.Row().Charset, std::string());
        QCOMPARE(Result(form), QString::fromUtf16(u"Phrase \"ÄãºÃ\", position 10"));
    }

    void OkKeepsTheRules_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("posKey");
        QTest::addColumn<QString>("charset");
        QTest::addColumn<QString>("message");  // empty: accepted
        QTest::newRow("valid") << "Shop"
                               << "shop.example"
                               << "q=, s="
                               << "p=" << QString() << QString();
        QTest::newRow("valid, no position key") << "Shop"
                                                << "shop.example"
                                                << "q="
                                                << "" << QString() << QString();
        QTest::newRow("no name") << ""
                                 << "shop.example"
                                 << "q="
                                 << "" << QString() << "The name is empty";
        // A host of only a blank is empty once trimmed.
        QTest::newRow("no host") << "Shop"
                                 << " "
                                 << "q="
                                 << "" << QString() << "The host text is empty";
        QTest::newRow("host with a blank")
            << "Shop"
            << "shop example"
            << "q="
            << "" << QString() << "The host text 'shop example' holds a blank, a control character or ';'";
        QTest::newRow("no keys") << "Shop"
                                 << "shop.example"
                                 << ""
                                 << "" << QString() << "A phrase key is empty";
        // An empty item between commas is refused just like no keys at all.
        QTest::newRow("empty key") << "Shop"
                                   << "shop.example"
                                   << "q=, ,s="
                                   << "" << QString() << "A phrase key is empty";
        QTest::newRow("key without =") << "Shop"
                                       << "shop.example"
                                       << "q=, s"
                                       << "" << QString() << "A phrase key 's' does not end in '='";
        // "/page/" passes while "page" is refused, although neither ends in '='.
        QTest::newRow("position key of the path") << "Shop"
                                                  << "blog.example/"
                                                  << "s="
                                                  << "/page/" << QString() << QString();
        QTest::newRow("position key without =") << "Shop"
                                                << "shop.example"
                                                << "q="
                                                << "page" << QString() << "The position key 'page' does not end in '='";
        // The other rows are the first two table rows. The message pairs the listed 'Google' with
        // the typed 'GOOGLE', so names clash regardless of case.
        QTest::newRow("another row's name") << "GOOGLE"
                                            << "shop.example"
                                            << "q="
                                            << "" << QString() << "Two engines are named 'Google' and 'GOOGLE'";
        QTest::newRow("a charset unknown here") << "Shop"
                                                << "shop.example"
                                                << "q="
                                                << ""
                                                << "x-no-such-charset"
                                                << "The charset 'x-no-such-charset' is not known";
        // A blank makes the text no charset name at all, which gets a message apart from an
        // unknown name.
        QTest::newRow("a charset that is no name") << "Shop"
                                                   << "shop.example"
                                                   << "q="
                                                   << ""
                                                   << "GB 18030"
                                                   << "The charset 'GB 18030' is not a charset name";
        QTest::newRow("a known charset") << "Shop"
                                         << "shop.example"
                                         << "q="
                                         << ""
                                         << "Shift_JIS" << QString();
    }

    void OkKeepsTheRules()
    {
        QFETCH(QString, name);
        QFETCH(QString, host);
        QFETCH(QString, keys);
        QFETCH(QString, posKey);
        QFETCH(QString, charset);
        QFETCH(QString, message);
        TEngineEditForm form(nullptr, {SearchEngineTable()[0], SearchEngineTable()[1]});
        form.show();
        // Meaning and Size keep TTyped's defaults, 0 and 10.
        Fill(form, {name, host, keys, posKey});
        if (!charset.isEmpty()) Field<QComboBox>(form, "CharsetBox")->setEditText(charset);
        TSeenBox seen;
        TModalAnswer answer(&form, BoxAnswer(QStringLiteral("OK"), &seen));
        Field<QPushButton>(form, "OkButton")->click();
        // For an accepted row nothing writes `seen`, so its Text stays empty and equals the empty
        // message.
        QCOMPARE(seen.Text, message);
        if (message.isEmpty()) {
            QVERIFY(!answer.Answered());
            QCOMPARE(form.result(), int(QDialog::Accepted));
            QVERIFY(!form.isVisible());
        } else {
            // The box's object name shows that the refusal came from the form's own message box.
            QCOMPARE(seen.Name, QStringLiteral("MessageBox"));
            QVERIFY(form.isVisible());
        }
    }

    // The row's own name is no other row's: editing a row keeps it.
    void EditingARowKeepsItsName()
    {
        // The other rows hold only row 1, so row 0, which is being edited, does not clash with
        // itself.
        TEngineEditForm form(nullptr, {SearchEngineTable()[1]});
        form.show();
        form.SetRow(SearchEngineTable()[0]);
        TModalAnswer unexpected(&form, BoxAnswer(QStringLiteral("OK"), nullptr));
        Field<QPushButton>(form, "OkButton")->click();
        QVERIFY(!unexpected.Answered());
        QCOMPARE(form.result(), int(QDialog::Accepted));
    }

    // A new row may start from a platform's search, on a stand-in host, or
    // from nothing again; a row edited starts from itself.
    void AddingStartsFromAPlatform()
    {
        TEngineEditForm form(nullptr, {}, TEditPurpose::Add);
        form.show();
        auto* start = Field<QComboBox>(form, "StartBox");
        QVERIFY(start);
        const std::span<const TSitePlatform> platforms = SitePlatforms();
        // One entry per platform, after "Empty row" first.
        QCOMPARE(start->count(), static_cast<int>(platforms.size()) + 1);
        QCOMPARE(start->itemText(0), QStringLiteral("Empty row"));
        const TSearchEngine empty = form.Row();
        for (std::size_t i = 0; i < platforms.size(); ++i) {
            const int choice = static_cast<int>(i) + 1;
            QCOMPARE(start->itemText(choice), PlatformCaption(platforms[i]));
            start->setCurrentIndex(choice);
            // setCurrentIndex does not emit activated, which is what the form acts on, so the case
            // emits it the way a user's pick would.
            emit start->activated(choice);
            QCOMPARE(form.Row(), PlatformRow(platforms[i]));
        }
        // After the last platform, the example is the address ExampleAddress makes for that row.
        QCOMPARE(Example(form), QString::fromStdString(ExampleAddress(form.Row())));
        start->setCurrentIndex(0);
        emit start->activated(0);
        // "Empty row" brings back the row the form had before any pick.
        QCOMPARE(form.Row(), empty);

        TEngineEditForm edit(nullptr, {});
        // A form built without TEditPurpose::Add has no start box at all.
        QVERIFY(!Field<QComboBox>(edit, "StartBox"));
    }

    // The example follows the fields, and what it gives follows the example.
    void ExampleFollowsTheFields_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("posKey");
        QTest::addColumn<int>("meaning");
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("example");
        QTest::addColumn<QString>("result");
        // Meaning is the box index. Index 0 reads start=2 as position 2, and index 1 reads first=2
        // as position 1.
        QTest::newRow("offset") << "google."
                                << "q="
                                << "start=" << 0 << 10 << "https://google.com/search?q=blue+hat&start=2"
                                << "Phrase \"blue hat\", position 2";
        QTest::newRow("number of the first result")
            << "bing.com"
            << "q="
            << "first=" << 1 << 10 << "https://bing.com/search?q=blue+hat&first=2"
            << "Phrase \"blue hat\", position 1";
        // Index 3 counts pages from 1 at 20 a page, so page=2 is position (2 - 1) * 20 = 20. The
        // example uses the first key, s=.
        QTest::newRow("page from 1, 20 a page") << "shop.example/find"
                                                << "s=, q="
                                                << "page=" << 3 << 20 << "https://shop.example/find?s=blue+hat&page=2"
                                                << "Phrase \"blue hat\", position 20";
        QTest::newRow("no position key") << "shop.example/?"
                                         << "q="
                                         << "" << 0 << 10 << "https://shop.example/?q=blue+hat"
                                         << "Phrase \"blue hat\", no position";
        // With no phrase key, the example holds the phrase bare and no phrase is found.
        QTest::newRow("no key") << "shop.example/?"
                                << ""
                                << "" << 0 << 10 << "https://shop.example/?blue+hat"
                                << "No phrase: no phrase key with a value after '?'";
        // An empty host leaves the example empty, and no address can hold it.
        QTest::newRow("no host") << ""
                                 << "q="
                                 << "" << 0 << 10 << ""
                                 << "No phrase: the address does not hold the host text";
    }

    void ExampleFollowsTheFields()
    {
        QFETCH(QString, host);
        QFETCH(QString, keys);
        QFETCH(QString, posKey);
        QFETCH(int, meaning);
        QFETCH(int, size);
        QFETCH(QString, example);
        QFETCH(QString, result);
        TEngineEditForm form(nullptr, {});
        form.show();
        Fill(form, {QStringLiteral("Shop"), host, keys, posKey, meaning, size});
        QCOMPARE(Example(form), example);
        QCOMPARE(Result(form), result);
    }

    // Once typed in, the example is the user's: the fields change what it
    // gives, no longer the address.
    void TypedExampleStays()
    {
        TEngineEditForm form(nullptr, {});
        form.show();
        form.SetRow(kShop);
        auto* example = Field<QLineEdit>(form, "ExampleEdit");
        example->selectAll();
        QTest::keyClicks(example, QStringLiteral("https://shop.example/find?s=red+shoes&page=3"));
        // Page 3 at 20 a page: (3 - 1) * 20 = 40.
        QCOMPARE(Result(form), QStringLiteral("Phrase \"red shoes\", position 40"));
        Field<QSpinBox>(form, "SizeBox")->setValue(10);
        // Size 10 turns the same page 3 into (3 - 1) * 10 = 20. The fields act on the kept
        // example.
        QCOMPARE(Result(form), QStringLiteral("Phrase \"red shoes\", position 20"));
        Field<QComboBox>(form, "KeysBox")->setEditText(QStringLiteral("q="));
        // With only q= as a key, the example keeps its s= text and no longer gives a phrase.
        QCOMPARE(Example(form), QStringLiteral("https://shop.example/find?s=red+shoes&page=3"));
        QCOMPARE(Result(form), QStringLiteral("No phrase: no phrase key with a value after '?'"));
        Field<QLineEdit>(form, "HostEdit")->setText(QStringLiteral("shop.example/search"));
        // The host text no longer appears in the kept example.
        QCOMPARE(Result(form), QStringLiteral("No phrase: the address does not hold the host text"));
        // A row given anew brings its own example.
        form.SetRow(kShop);
        // The new example uses the row's first key, q=, and page 2.
        QCOMPARE(Example(form), QStringLiteral("https://shop.example/find?q=blue+hat&page=2"));
    }
};

int RunEngineEditFormTests(int argc, char** argv)
{
    TEngineEditFormTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "engineeditform_test.moc"
