/*
 * Checks the Find dialog: its captions, its refusal of blank text, the text history kept in the
 * settings store, the case box, and running under exec. Tests either call accept or reject
 * directly or click OK. Message boxes are answered through TModalAnswer, so a refusal shows up as
 * an answered box and not as a hang. The history tests open a new TFindForm after another one
 * closes and compare the items it lists.
 */
#include "dialogtesting.h"
#include "results/view/find.h"
#include "ui/find/findform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

using namespace velliqor;
using namespace velliqor::test;

namespace {

// The editable combo box that holds the find text and its history.
QComboBox* EditOf(QDialog& form) { return form.findChild<QComboBox*>(QStringLiteral("Edit")); }

// Every item text in the box, first to last.
QStringList ItemsOf(const QComboBox& box)
{
    QStringList items;
    for (int i = 0; i < box.count(); ++i) items << box.itemText(i);
    return items;
}

// Opens the dialog, types the text and presses OK; a message box that should
// not come is answered so the test does not hang. True when OK closed it.
bool FindWith(const QString& text)
{
    TFindForm form(nullptr);
    form.show();
    form.SetFindText(text);
    TModalAnswer unexpected(&form, BoxAnswer(QStringLiteral("OK"), nullptr));
    form.findChild<QPushButton*>(QStringLiteral("OKButton"))->click();
    // False when the dialog stayed open or when any message box was shown.
    return form.result() == QDialog::Accepted && !unexpected.Answered();
}

}  // namespace

class TFindFormTest : public QObject {
    Q_OBJECT

private slots:
    void init() { ClearStore(); }

    void HasTheCaptionsAndControls()
    {
        TFindForm form(nullptr);
        QCOMPARE(form.windowTitle(), QStringLiteral("Find"));
        QCOMPARE(form.findChild<QLabel*>(QStringLiteral("EditLabel"))->text(), QStringLiteral("&Text to find"));
        QCOMPARE(form.findChild<QLabel*>(QStringLiteral("EditLabel"))->buddy(), EditOf(form));
        QVERIFY(EditOf(form)->isEditable());
        QCOMPARE(form.findChild<QCheckBox*>(QStringLiteral("CaseBox"))->text(), QStringLiteral("&Case sensitive"));
        QVERIFY(form.findChild<QPushButton*>(QStringLiteral("OKButton"))->isDefault());
        QCOMPARE(form.findChild<QPushButton*>(QStringLiteral("CancelButton"))->text(), QStringLiteral("Cancel"));
    }

    // Text made only of whitespace counts as blank, just like empty text.
    void BlankTextIsRefused_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("blanks") << QStringLiteral("   ");
        QTest::newRow("tab and line break") << QStringLiteral("\t \n");
    }

    void BlankTextIsRefused()
    {
        QFETCH(QString, text);
        TFindForm form(nullptr);
        form.show();
        form.SetFindText(text);
        // The focus is moved away first so the test can see the refusal bring it back to the text
        // box.
        form.findChild<QPushButton*>(QStringLiteral("CancelButton"))->setFocus();
        TSeenBox seen;
        TModalAnswer answer(&form, BoxAnswer(QStringLiteral("OK"), &seen));
        // Calling accept directly, without clicking OK, checks that accept itself refuses the
        // text.
        form.accept();
        QVERIFY(answer.Answered());
        QCOMPARE(seen.Text, QString::fromLatin1(kFindTextMissingMessage));
        QCOMPARE(seen.Title, QStringLiteral("Velliqor"));
        QCOMPARE(seen.Icon, int(QMessageBox::NoIcon));
        QVERIFY(form.isVisible());
        QVERIFY(FocusIsIn(EditOf(form)));
        QCOMPARE(form.FindText(), text);
        // Refused text is left as typed and never joins the history.
        QCOMPARE(EditOf(form)->count(), 0);
    }

    void AcceptedTextIsKeptAsTypedAndJoinsTheStoredHistory()
    {
        QVERIFY(FindWith(QStringLiteral(" shoe ")));
        QVERIFY(FindWith(QStringLiteral("boot")));
        QVERIFY(FindWith(QStringLiteral("SHOE")));  // known in another letter case: no new item
        // Items are stored as typed and trimmed when read back.
        TFindForm form(nullptr);
        QCOMPARE(ItemsOf(*EditOf(form)), (QStringList{QStringLiteral("boot"), QStringLiteral("shoe")}));
        QCOMPARE(form.FindText(), QString());
        // The history is written under FindText in the user store.
        QVERIFY(ReadUserStore().contains(QStringLiteral("FindText")));
    }

    void TextAsTypedComesBack()
    {
        TFindForm form(nullptr);
        form.show();
        form.SetFindText(QStringLiteral(" shoe "));
        form.accept();
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QCOMPARE(form.FindText(), QStringLiteral(" shoe "));
        // In the still-open form the new item keeps its blanks; only a form that reads it back
        // shows it trimmed.
        QCOMPARE(ItemsOf(*EditOf(form)), QStringList{QStringLiteral(" shoe ")});
    }

    void CancelLeavesTheHistoryAlone()
    {
        {
            TFindForm form(nullptr);
            form.show();
            form.SetFindText(QStringLiteral("typed"));
            form.reject();
            QCOMPARE(form.result(), int(QDialog::Rejected));
        }
        TFindForm form(nullptr);
        // A rejected form adds nothing, so a fresh form lists no items.
        QCOMPARE(EditOf(form)->count(), 0);
    }

    void MachineHistoryShowsUntilTheUsersOwn()
    {
        // Seeds only the machine store, so the first form can show history only from there.
        WriteMachineStore({QStringLiteral("[HKEY_LOCAL_MACHINE\\Software\\Velliqor\\FindText]"),
                           QStringLiteral("\"0\"=\"from machine\"")});
        {
            TFindForm form(nullptr);
            QCOMPARE(ItemsOf(*EditOf(form)), QStringList{QStringLiteral("from machine")});
            QCOMPARE(form.FindText(), QString());
        }
        // Changing the machine store afterwards must not change what the next form lists.
        WriteMachineStore({QStringLiteral("[HKEY_LOCAL_MACHINE\\Software\\Velliqor\\FindText]"),
                           QStringLiteral("\"0\"=\"changed\"")});
        TFindForm form(nullptr);
        QCOMPARE(ItemsOf(*EditOf(form)), QStringList{QStringLiteral("from machine")});
    }

    void CaseBoxRoundTrip_data()
    {
        QTest::addColumn<bool>("on");
        QTest::newRow("checked") << true;
        QTest::newRow("unchecked") << false;
    }

    void CaseBoxRoundTrip()
    {
        QFETCH(bool, on);
        TFindForm form(nullptr);
        // Setting the opposite value first makes the second call a real change, whichever state
        // the box starts in.
        form.SetCaseSensitive(!on);
        form.SetCaseSensitive(on);
        QCOMPARE(form.CaseSensitive(), on);
        QCOMPARE(form.findChild<QCheckBox*>(QStringLiteral("CaseBox"))->isChecked(), on);
        // A click on the box itself flips what CaseSensitive reports.
        form.findChild<QCheckBox*>(QStringLiteral("CaseBox"))->click();
        QCOMPARE(form.CaseSensitive(), !on);
    }

    void RunsModallyWithExec()
    {
        TFindForm form(nullptr);
        form.SetFindText(QStringLiteral("red"));
        // exec blocks until OK is pressed, so the answerer does the pressing. It gets no owner
        // because the form itself is the modal.
        TModalAnswer answer(
            nullptr, [](QWidget* modal) { modal->findChild<QPushButton*>(QStringLiteral("OKButton"))->click(); });
        QCOMPARE(form.exec(), int(QDialog::Accepted));
        QVERIFY(answer.Answered());
        QCOMPARE(form.FindText(), QStringLiteral("red"));
    }
};

int RunFindFormTests(int argc, char** argv)
{
    TFindFormTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "findform_test.moc"
