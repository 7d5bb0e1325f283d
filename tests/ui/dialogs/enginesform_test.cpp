/*
 * Tests the engine-table dialog, driving it with simulated clicks, keys and check-box changes and
 * comparing its list widget and Rows() against the three fixture rows. Each test builds a fresh
 * form from kThree; modal dialogs it opens are answered through TModalAnswer callbacks, with
 * EditorAnswer filling the row editor. The helpers turn both the live list and a vector of rows
 * into the same " +"-marked strings, so one comparison covers text and check state together.
 * init() clears the store before every test.
 */
#include "dialogtesting.h"
#include "ui/engines/engineeditform.h"
#include "ui/engines/enginesform.h"

#include "engine/referrers/enginerow.h"
#include "results/text/enginetexts.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace velliqor;
using namespace velliqor::test;

namespace {

using M = TPositionMeaning;

// Three rows with different page meanings, sizes and checks; the middle row starts off, so both
// check changes and moves are visible.
const std::vector<TSearchEngine> kThree = {
    {"Google", "google.", {"q="}, "start=", M::Offset, 10, true},
    {"Shop", "shop.example/find", {"q=", "s="}, "page=", M::Page1, 20, false},
    {"Docs", "docs.example/?", {"search="}, "", M::Offset, 10, true},
};

// Finds the list by object name; a rename in the form makes this return null and every test that
// uses it crash.
QListWidget* List(const TEnginesForm& form) { return form.findChild<QListWidget*>(QStringLiteral("ListBox")); }

// Each row as the list shows it: its text, then "+" when checked.
QStringList Shown(const TEnginesForm& form)
{
    QStringList rows;
    for (int i = 0; i < List(form)->count(); ++i) {
        const QListWidgetItem* item = List(form)->item(i);
        // An unchecked row adds nothing, so "Shop" in kThree appears as its row text alone.
        rows << item->text() + (item->checkState() == Qt::Checked ? QStringLiteral(" +") : QString());
    }
    return rows;
}

QStringList Expected(const std::vector<TSearchEngine>& rows)
{
    QStringList shown;
    // Builds the same strings from data through EngineRowText, so a test checks that the list
    // shows exactly what the rows hold.
    for (const TSearchEngine& row : rows) shown << EngineRowText(row) + (row.On ? QStringLiteral(" +") : QString());
    return shown;
}

QStringList Names(const std::vector<TSearchEngine>& rows)
{
    QStringList names;
    for (const TSearchEngine& row : rows) names << QString::fromStdString(row.Name);
    return names;
}

QPushButton* Button(const TEnginesForm& form, const char* name)
{
    // Returns null if the form has no button with this object name.
    return form.findChild<QPushButton*>(QString::fromLatin1(name));
}

// Answers the row editor: fills it with `row` and presses OK, or cancels.
std::function<void(QWidget*)> EditorAnswer(std::optional<TSearchEngine> row, TSearchEngine* preset = nullptr)
{
    // row and preset are captured by value; preset points into the test's stack, so the answer
    // must run before the test returns.
    return [row, preset](QWidget* modal) {
        auto* edit = qobject_cast<TEngineEditForm*>(modal);
        // Rejects the modal when there is no row to give, or when it is some dialog other than the
        // row editor.
        if (edit == nullptr || !row) {
            qobject_cast<QDialog*>(modal)->reject();
            return;
        }
        // Records what the editor showed before it is overwritten, so tests can check how Add and
        // Edit prefill it.
        if (preset != nullptr) *preset = edit->Row();
        edit->SetRow(*row);
        edit->findChild<QPushButton*>(QStringLiteral("OkButton"))->click();
    };
}

// A fourth row, not in kThree, used as the editor's answer when adding.
const TSearchEngine kWiki = {"Wiki", "wiki.example", {"term="}, "from=", M::Index1, 10, true};

}  // namespace

class TEnginesFormTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test, so stored settings from one test cannot affect the next.
    void init() { ClearStore(); }

    void ShowsTheRowsWithTheirChecks()
    {
        // The form takes its rows at construction, with no parent.
        TEnginesForm form(nullptr, kThree);
        form.show();
        QCOMPARE(form.windowTitle(), QStringLiteral("Engines"));
        QCOMPARE(Shown(form), Expected(kThree));
        // No row is chosen at first, so only the commands that need no row are enabled.
        QCOMPARE(List(form)->currentRow(), -1);
        for (const char* name : {"EditButton", "DelButton", "UpButton", "DownButton"})
            QVERIFY2(!Button(form, name)->isEnabled(), name);
        QVERIFY(Button(form, "AddButton")->isEnabled());
        QVERIFY(Button(form, "ResetButton")->isEnabled());

        // A check box turns its row on or off.
        List(form)->item(1)->setCheckState(Qt::Checked);
        List(form)->item(2)->setCheckState(Qt::Unchecked);
        // Row 1 (Shop) was off and row 2 (Docs) on; Rows() must reflect both flips with nothing
        // else changed.
        std::vector<TSearchEngine> expected = kThree;
        expected[1].On = true;
        expected[2].On = false;
        QCOMPARE(form.Rows(), expected);
    }

    // The commands beside the list in their groups, OK and Cancel at the
    // foot; Tab takes them in that order.
    void ButtonsBesideTheListInTabOrder()
    {
        TEnginesForm form(nullptr, kThree);
        form.show();
        // Waits for activation so that focus and tab order are real when ButtonsBesideList and
        // TabStopsFromList inspect them.
        QVERIFY(QTest::qWaitForWindowActive(&form));
        List(form)->setCurrentRow(1);  // every button on
        const QStringList buttons = {"AddButton",  "EditButton",  "DelButton", "UpButton",
                                     "DownButton", "ResetButton", "OKButton",  "CancelButton"};
        QCOMPARE(ButtonsBesideList(form), buttons);
        // The tab chain starts at the list and then visits each button in the same order as the
        // layout.
        QCOMPARE(TabStopsFromList(form), QStringList{"ListBox"} + buttons);
    }

    void MoveEnablesByPlace_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("up");
        QTest::addColumn<bool>("down");
        // With three rows, the first cannot move up and the last cannot move down.
        QTest::newRow("first") << 0 << false << true;
        QTest::newRow("middle") << 1 << true << true;
        QTest::newRow("last") << 2 << true << false;
    }

    void MoveEnablesByPlace()
    {
        QFETCH(int, row);
        QFETCH(bool, up);
        QFETCH(bool, down);
        TEnginesForm form(nullptr, kThree);
        form.show();
        List(form)->setCurrentRow(row);
        QVERIFY(Button(form, "EditButton")->isEnabled());
        QVERIFY(Button(form, "DelButton")->isEnabled());
        QCOMPARE(Button(form, "UpButton")->isEnabled(), up);
        QCOMPARE(Button(form, "DownButton")->isEnabled(), down);
    }

    // The moved row stays chosen, so that it can move on.
    void MoveUpAndDown_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<int>("current");
        // "down twice" starts at Google (row 0): one Down gives Shop, Google, Docs with row 1
        // chosen; the next gives Shop, Docs, Google with row 2 chosen.
        QTest::newRow("down") << 0 << QStringList{"DownButton"} << QStringList{"Shop", "Google", "Docs"} << 1;
        QTest::newRow("down twice") << 0 << QStringList{"DownButton", "DownButton"}
                                    << QStringList{"Shop", "Docs", "Google"} << 2;
        QTest::newRow("up") << 2 << QStringList{"UpButton"} << QStringList{"Google", "Docs", "Shop"} << 1;
        // Up then Down from row 1 restores the original order and current row.
        QTest::newRow("up and back") << 1 << QStringList{"UpButton", "DownButton"} << Names(kThree) << 1;
    }

    void MoveUpAndDown()
    {
        QFETCH(int, row);
        QFETCH(QStringList, buttons);
        QFETCH(QStringList, names);
        QFETCH(int, current);
        TEnginesForm form(nullptr, kThree);
        form.show();
        List(form)->setCurrentRow(row);
        // Button takes a char pointer, so each name is converted to Latin-1 first.
        for (const QString& button : buttons) Button(form, button.toLatin1().constData())->click();
        QCOMPARE(Names(form.Rows()), names);
        // Checks that the check marks moved with their rows and were not left at their old places.
        QCOMPARE(Shown(form), Expected(form.Rows()));
        QCOMPARE(List(form)->currentRow(), current);
        // The current row must also be selected, not just focused.
        QVERIFY(List(form)->currentItem()->isSelected());
    }

    void AddAppendsWhatTheEditorGives()
    {
        TEnginesForm form(nullptr, kThree);
        form.show();
        TSearchEngine preset;
        // The answer fills the editor with kWiki and presses OK.
        TModalAnswer answer(&form, EditorAnswer(kWiki, &preset));
        Button(form, "AddButton")->click();
        QVERIFY(answer.Answered());
        // A new row starts on, with the usual page size and no texts.
        QCOMPARE(preset, (TSearchEngine{"", "", {""}, "", M::Offset, 10, true}));
        std::vector<TSearchEngine> expected = kThree;
        expected.push_back(kWiki);
        // The new row goes to the end, after the existing three.
        QCOMPARE(form.Rows(), expected);
        QCOMPARE(Shown(form), Expected(expected));
    }

    // Add offers the platforms' searches: one chosen, with the site's host
    // given, is the row appended.
    void AddStartsFromAPlatform()
    {
        TEnginesForm form(nullptr, kThree);
        form.show();
        TModalAnswer answer(&form, [](QWidget* modal) {
            auto* start = modal->findChild<QComboBox*>(QStringLiteral("StartBox"));
            if (start == nullptr) {
                qobject_cast<QDialog*>(modal)->reject();
                return;
            }
            // The entry is looked up by its full label; if absent, findText gives -1 and nothing
            // is chosen.
            const int magento = start->findText(QStringLiteral("Magento 2: /catalogsearch/result/, q="));
            start->setCurrentIndex(magento);
            // setCurrentIndex does not emit activated, so it is emitted by hand to trigger what a
            // user's pick would do.
            emit start->activated(magento);
            modal->findChild<QLineEdit*>(QStringLiteral("HostEdit"))
                ->setText(QStringLiteral("shop.example/catalogsearch/result/"));
            modal->findChild<QPushButton*>(QStringLiteral("OkButton"))->click();
        });
        Button(form, "AddButton")->click();
        QVERIFY(answer.Answered());
        // Only the host was typed; the other fields in the expected row (q=, p=, page1, 12) come
        // from choosing the platform entry.
        QCOMPARE(QString::fromStdString(FormatEngineRow(form.Rows().back())),
                 QStringLiteral("Magento 2;shop.example/catalogsearch/result/;q=;p=;page1;12;on;;site"));
    }

    // The editor starts from the row and may keep its name; the row stays
    // chosen, on or off as it was.
    void EditReplacesTheRow()
    {
        TEnginesForm form(nullptr, kThree);
        form.show();
        // Row 1 is chosen so Edit has a row to work on.
        List(form)->setCurrentRow(1);
        TSearchEngine changed = kThree[1];
        changed.Host = "shop.example/search";
        TSearchEngine preset;
        TModalAnswer answer(&form, EditorAnswer(changed, &preset));
        Button(form, "EditButton")->click();
        QVERIFY(answer.Answered());
        // The editor opened with row 1 exactly as it was.
        QCOMPARE(preset, kThree[1]);
        std::vector<TSearchEngine> expected = kThree;
        expected[1] = changed;
        QCOMPARE(form.Rows(), expected);
        QCOMPARE(Shown(form), Expected(expected));
        // Row 1 is still the current row after the edit.
        QCOMPARE(List(form)->currentRow(), 1);
    }

    void CancelledEditorChangesNothing_data()
    {
        // The same rows serve the title test; this test reads only the button column.
        AddAndEditRows(QStringLiteral("Add engine"), QStringLiteral("Edit engine"));
    }

    void CancelledEditorChangesNothing()
    {
        QFETCH(QString, button);
        TEnginesForm form(nullptr, kThree);
        form.show();
        // A chosen row makes Edit available; Add does not depend on it.
        List(form)->setCurrentRow(0);
        // With no row to give, the answer cancels the editor.
        TModalAnswer answer(&form, EditorAnswer(std::nullopt));
        Button(form, button.toLatin1().constData())->click();
        QVERIFY(answer.Answered());
        QCOMPARE(form.Rows(), kThree);
    }

    // The editor's title says whether it adds a row or edits one.
    void EditorTitleSaysWhatItDoes_data()
    {
        AddAndEditRows(QStringLiteral("Add engine"), QStringLiteral("Edit engine"));
    }

    void EditorTitleSaysWhatItDoes()
    {
        QFETCH(QString, button);
        QFETCH(QString, title);
        TEnginesForm form(nullptr, kThree);
        form.show();
        List(form)->setCurrentRow(0);
        // OpenedBy runs the click and reports whether a dialog opened, and with which title and
        // name.
        const TOpenedDialog editor = OpenedBy(&form, [&] { Button(form, button.toLatin1().constData())->click(); });
        QVERIFY(editor.Opened);
        QCOMPARE(editor.Title, title);
    }

    // Return presses the button that has the focus: it does what that
    // button does, and closes the dialog only from OK or Cancel.
    void ReturnPressesTheFocusedButton_data()
    {
        QTest::addColumn<QString>("button");
        // The names column is the row order afterwards; only the move changes it.
        QTest::addColumn<QString>("opened");  // the dialog the button opens; empty: none
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<int>("result");  // -1: the dialog stays open
        QTest::newRow("add") << "AddButton"
                             << "EngineEditForm" << Names(kThree) << -1;
        QTest::newRow("edit") << "EditButton"
                              << "EngineEditForm" << Names(kThree) << -1;
        QTest::newRow("delete") << "DelButton"
                                << "ConfirmBox" << Names(kThree) << -1;
        // From row 1, Up swaps Shop above Google.
        QTest::newRow("move up") << "UpButton" << QString() << QStringList{"Shop", "Google", "Docs"} << -1;
        QTest::newRow("reset") << "ResetButton"
                               << "ConfirmBox" << Names(kThree) << -1;
        QTest::newRow("OK") << "OKButton" << QString() << Names(kThree) << int(QDialog::Accepted);
        QTest::newRow("cancel") << "CancelButton" << QString() << Names(kThree) << int(QDialog::Rejected);
    }

    void ReturnPressesTheFocusedButton()
    {
        QFETCH(QString, button);
        QFETCH(QString, opened);
        QFETCH(QStringList, names);
        QFETCH(int, result);
        TEnginesForm form(nullptr, kThree);
        form.show();
        // The window must be active for the key press to reach the focused button.
        QVERIFY(QTest::qWaitForWindowActive(&form));
        List(form)->setCurrentRow(1);
        QPushButton* focused = Button(form, button.toLatin1().constData());
        focused->setFocus();
        // Fails early if focus did not land on the button, since Return would then go elsewhere.
        QVERIFY(focused->hasFocus());
        QCOMPARE(OpenedBy(&form, [focused] { QTest::keyClick(focused, Qt::Key_Return); }).Name, opened);
        QCOMPARE(Names(form.Rows()), names);
        // Only OK and Cancel close the form; every other button leaves it visible.
        QCOMPARE(form.isVisible(), result == -1);
        if (result != -1) QCOMPARE(form.result(), result);
    }

    void DeleteAndResetAskFirst_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("question");
        QTest::addColumn<bool>("done");
        const QString del = QString::fromLatin1(kDeleteEngineQuestion);
        const QString reset = QString::fromLatin1(kResetEnginesQuestion);
        QTest::newRow("delete, yes") << "DelButton"
                                     << "&Yes" << del << true;
        QTest::newRow("delete, no") << "DelButton"
                                    << "&No" << del << false;
        // The row with no answer text is the escape case, which must act like No.
        QTest::newRow("delete, escape") << "DelButton" << QString() << del << false;
        QTest::newRow("reset, yes") << "ResetButton"
                                    << "&Yes" << reset << true;
        QTest::newRow("reset, no") << "ResetButton"
                                   << "&No" << reset << false;
    }

    void DeleteAndResetAskFirst()
    {
        QFETCH(QString, button);
        QFETCH(QString, answer);
        QFETCH(QString, question);
        QFETCH(bool, done);
        TEnginesForm form(nullptr, kThree);
        form.show();
        // Row 1 (Shop) is chosen, so a confirmed delete removes it.
        List(form)->setCurrentRow(1);
        TSeenBox seen;
        TModalAnswer answerer(&form, BoxAnswer(answer, &seen));
        Button(form, button.toLatin1().constData())->click();
        QVERIFY(answerer.Answered());
        QCOMPARE(seen.Name, QStringLiteral("ConfirmBox"));
        QCOMPARE(seen.Text, question);

        std::vector<TSearchEngine> expected = kThree;
        // A confirmed delete leaves Google and Docs.
        if (done && button == QLatin1String("DelButton")) expected.erase(expected.begin() + 1);
        // A confirmed reset replaces all rows with the table from SearchEngineTable.
        if (done && button == QLatin1String("ResetButton")) expected = SearchEngineTable();
        QCOMPARE(form.Rows(), expected);
        QCOMPARE(Shown(form), Expected(expected));
        if (done) {
            // After a confirmed delete or reset, no row stays chosen, so Delete turns off again.
            QCOMPARE(List(form)->currentRow(), -1);
            QVERIFY(!Button(form, "DelButton")->isEnabled());
        }
    }

    // OK refuses a table that breaks a rule and stays open; Cancel closes.
    void OkChecksTheTable_data()
    {
        QTest::addColumn<bool>("twoNamedAlike");
        QTest::addColumn<QString>("message");
        QTest::newRow("valid") << false << QString();
        // Renaming Docs to "google" clashes with "Google"; the message names both spellings in row
        // order.
        QTest::newRow("one name twice") << true << "Two engines are named 'Google' and 'google'";
    }

    void OkChecksTheTable()
    {
        QFETCH(bool, twoNamedAlike);
        QFETCH(QString, message);
        std::vector<TSearchEngine> rows = kThree;
        // Renaming row 2 makes its name differ from row 0 only in letter case.
        if (twoNamedAlike) rows[2].Name = "google";
        TEnginesForm form(nullptr, rows);
        form.show();
        TSeenBox seen;
        // Any message box is answered with its OK button, and its text is recorded.
        TModalAnswer answer(&form, BoxAnswer(QStringLiteral("OK"), &seen));
        Button(form, "OKButton")->click();
        QCOMPARE(seen.Text, message);
        // The form stays open exactly when a message was shown.
        QCOMPARE(form.isVisible(), !message.isEmpty());
        if (message.isEmpty()) {
            QCOMPARE(form.result(), int(QDialog::Accepted));
            return;
        }
        // Cancel closes the form even though the table still breaks the rule.
        Button(form, "CancelButton")->click();
        QVERIFY(!form.isVisible());
        QCOMPARE(form.result(), int(QDialog::Rejected));
    }
};

// Runs every slot of the test class; qExec returns zero only when all pass.
int RunEnginesFormTests(int argc, char** argv)
{
    TEnginesFormTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "enginesform_test.moc"
