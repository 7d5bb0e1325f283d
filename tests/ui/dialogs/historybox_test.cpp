/*
 * Checks, for both the Find dialog and the filter editor, that typed text which differs from a
 * history item only in letter case keeps the typed case. Each data row names a dialog, and
 * MakeDialog builds it together with a reader for its text. The test seeds the history, types into
 * the combo box's line edit, leaves the box by Return or by Tab, and reads the text back.
 */
#include "dialogtesting.h"
#include "ui/filteredit/filtereditform.h"
#include "ui/find/findform.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <functional>
#include <memory>

using namespace velliqor;
using namespace velliqor::test;

namespace {

// One of the two dialogs with a history box, and how it reads the box's text.
struct TDialogWithHistory {
    // Owns the dialog. Text captures the same raw pointer, so it may be called only while Dialog
    // lives.
    std::unique_ptr<QDialog> Dialog;
    std::function<QString()> Text;
};

// Any name other than find builds the filter editor. Mode 0 is set on it so a mode is already
// chosen when Return accepts it.
TDialogWithHistory MakeDialog(const QString& which)
{
    if (which == QLatin1String("find")) {
        auto* find = new TFindForm(nullptr);
        return {std::unique_ptr<QDialog>(find), [find] { return find->FindText(); }};
    }
    auto* edit = new TFilterEditForm(nullptr);
    edit->SetModeIndex(0);
    return {std::unique_ptr<QDialog>(edit), [edit] { return QString::fromStdString(edit->Filter().Text); }};
}

}  // namespace

class THistoryBoxTest : public QObject {
    Q_OBJECT

private slots:
    void init() { ClearStore(); }

    // An item that differs only in letter case never replaces what was typed,
    // neither on Enter nor when the focus leaves the box.
    void TypedTextKeepsItsLetterCase_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<bool>("byEnter");
        for (const char* dialog : {"find", "filter edit"}) {
            QTest::addRow("%s, Enter", dialog) << QString::fromLatin1(dialog) << true;
            QTest::addRow("%s, focus leaves", dialog) << QString::fromLatin1(dialog) << false;
        }
    }

    void TypedTextKeepsItsLetterCase()
    {
        QFETCH(QString, dialog);
        QFETCH(bool, byEnter);
        // Both keys get the item shoe, so either dialog starts with it in its box.
        WriteMachineStore(
            {QStringLiteral("[HKEY_LOCAL_MACHINE\\Software\\Velliqor\\FindText]"), QStringLiteral("\"0\"=\"shoe\""),
             QStringLiteral("[HKEY_LOCAL_MACHINE\\Software\\Velliqor\\FilterText]"), QStringLiteral("\"0\"=\"shoe\"")});
        TDialogWithHistory form = MakeDialog(dialog);
        auto* box = form.Dialog->findChild<QComboBox*>(QStringLiteral("Edit"));
        QCOMPARE(box->itemText(0), QStringLiteral("shoe"));
        form.Dialog->show();
        QVERIFY(QTest::qWaitForWindowActive(form.Dialog.get()));
        box->setFocus();
        // The focus reaches the line edit through the event loop, so the test waits for it instead
        // of checking at once.
        QTRY_VERIFY(box->lineEdit()->hasFocus());

        QTest::keyClicks(box->lineEdit(), QStringLiteral("SHOE"));
        if (byEnter) {
            QTest::keyClick(box->lineEdit(), Qt::Key_Return);
            QCOMPARE(form.Dialog->result(), int(QDialog::Accepted));
        } else {
            QTest::keyClick(box->lineEdit(), Qt::Key_Tab);
            QVERIFY(!box->lineEdit()->hasFocus());
        }
        // Whichever way the box was left, the dialog must report SHOE, not the matching item shoe.
        QCOMPARE(form.Text(), QStringLiteral("SHOE"));
    }
};

int RunHistoryBoxTests(int argc, char** argv)
{
    THistoryBoxTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "historybox_test.moc"
