/*
 * Drives the filter list dialog through its buttons and checks what it shows and what it returns.
 * Each test builds a TFilterForm over a fixed list and sets a current row where a button needs
 * one. It then arms a TModalAnswer for the editor or confirmation box that a press is expected to
 * open, presses the button, and compares Filters() and the visible rows with an expected list.
 * Rows are compared as FilterRowText output, so RowText pins that format first and the other tests
 * build on it.
 */
#include "dialogtesting.h"
#include "ui/filter/filterform.h"
#include "ui/filteredit/filtereditform.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace velliqor;
using namespace velliqor::test;

namespace {

// Texts of the ListBox rows, top to bottom, as the user sees them.
QStringList RowsOf(const TFilterForm& form)
{
    QStringList rows;
    const auto* list = form.findChild<QListWidget*>(QStringLiteral("ListBox"));
    for (int i = 0; i < list->count(); ++i) rows << list->item(i)->text();
    return rows;
}

// The rows the form should show for a list, built with the same FilterRowText the form is expected
// to use.
QStringList RowTexts(const TFilterList& filters)
{
    QStringList rows;
    for (const TFilter& filter : filters) rows << FilterRowText(filter);
    return rows;
}

// Four-iterator std::equal also requires equal lengths, so a missing or extra filter fails. Only
// Text and Flags are compared, in order.
bool SameFilters(const TFilterList& a, const TFilterList& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const TFilter& x, const TFilter& y) { return x.Text == y.Text && x.Flags == y.Flags; });
}

// Finds a button by object name and clicks it. clicked is emitted inside click(), so whatever the
// button's handlers start happens before Press returns.
void Press(TFilterForm& form, const char* name) { form.findChild<QPushButton*>(QString::fromLatin1(name))->click(); }

bool Enabled(TFilterForm& form, const char* name)
{
    return form.findChild<QPushButton*>(QString::fromLatin1(name))->isEnabled();
}

// Three filters with a repeated entry, so the tests also see that duplicates and their order are
// kept. Flags 3 sets both the exclude bit and the case-sensitive bit, as RowText shows.
const TFilterList kThree = {{"car", 0}, {"free", 3}, {"car", 0}};

}  // namespace

class TFilterFormTest : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls init before each test function, so every test starts right after ClearStore.
    void init() { ClearStore(); }

    // Bit 0 picks Exclude over Include and bit 1 picks case sensitive over ignore case. For 0x13
    // (binary 10011) only those two low bits count, which gives Exclude, case sensitive. Blanks
    // around the text are shown unchanged.
    void RowText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<uint>("flags");
        QTest::addColumn<QString>("row");
        QTest::newRow("include, ignore case") << "car" << 0u << "Include, ignore case: car";
        QTest::newRow("exclude, ignore case") << "car" << 1u << "Exclude, ignore case: car";
        QTest::newRow("include, case sensitive") << "car" << 2u << "Include, case sensitive: car";
        QTest::newRow("exclude, case sensitive") << "free" << 3u << "Exclude, case sensitive: free";
        QTest::newRow("blanks kept") << " car " << 0u << "Include, ignore case:  car ";
        QTest::newRow("other bits ignored") << "x" << 0x13u << "Exclude, case sensitive: x";
    }

    void RowText()
    {
        QFETCH(QString, text);
        QFETCH(uint, flags);
        QFETCH(QString, row);
        QCOMPARE(FilterRowText(TFilter{.Text = text.toStdString(), .Flags = flags}), row);
    }

    // No row is current at first, so Edit and Delete start disabled while Add and Clear are on.
    // Clear goes off only when the list is empty.
    void ShowsTheFiltersInOrderWithNoRowCurrent()
    {
        TFilterForm form(nullptr, kThree);
        form.show();
        QCOMPARE(form.windowTitle(), QStringLiteral("Filters"));
        QCOMPARE(RowsOf(form), RowTexts(kThree));
        QVERIFY(SameFilters(form.Filters(), kThree));
        QCOMPARE(form.findChild<QListWidget*>(QStringLiteral("ListBox"))->currentRow(), -1);
        QVERIFY(Enabled(form, "AddButton"));
        QVERIFY(!Enabled(form, "EditButton"));
        QVERIFY(!Enabled(form, "DelButton"));
        QVERIFY(Enabled(form, "ClrButton"));
        form.findChild<QListWidget*>(QStringLiteral("ListBox"))->setCurrentRow(1);
        QVERIFY(Enabled(form, "EditButton"));
        QVERIFY(Enabled(form, "DelButton"));

        TFilterForm empty(nullptr, {});
        QVERIFY(Enabled(empty, "AddButton"));
        QVERIFY(!Enabled(empty, "ClrButton"));
    }

    // The commands beside the list, OK and Cancel at the foot; Tab takes
    // them in that order.
    void ButtonsBesideTheListInTabOrder()
    {
        TFilterForm form(nullptr, kThree);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        form.findChild<QListWidget*>(QStringLiteral("ListBox"))->setCurrentRow(1);  // every button on
        // The order expected beside the list, and again after ListBox in the Tab chain.
        const QStringList buttons = {"AddButton", "EditButton", "DelButton", "ClrButton", "OKButton", "CancelButton"};
        QCOMPARE(ButtonsBesideList(form), buttons);
        QCOMPARE(TabStopsFromList(form), QStringList{"ListBox"} + buttons);
    }

    // Tabbing into the list shows a focus on its first row without choosing
    // it: Edit and Delete wait for a row the user chooses.
    void TabbingIntoTheListChoosesNoRow()
    {
        TFilterForm form(nullptr, kThree);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        auto* list = form.findChild<QListWidget*>(QStringLiteral("ListBox"));
        // Tabs from wherever the focus starts until the list has it. The limit of ten presses
        // makes a chain that never reaches the list fail instead of looping.
        for (int tabs = 0; tabs < 10 && !list->hasFocus(); ++tabs)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(list->hasFocus());
        QVERIFY(!Enabled(form, "EditButton"));
        QVERIFY(!Enabled(form, "DelButton"));
        {
            // Armed to answer Yes if a confirmation box came. Delete is disabled, so none should
            // come, and the block ends the answerer before the next steps.
            TModalAnswer unexpected(&form, BoxAnswer(QStringLiteral("&Yes"), nullptr));
            Press(form, "DelButton");
            QVERIFY(!unexpected.Answered());
        }
        QVERIFY(SameFilters(form.Filters(), kThree));

        // Down makes a row current and selects only that row, which turns Edit and Delete on.
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(list->selectedItems(), QList<QListWidgetItem*>{list->currentItem()});
        QVERIFY(Enabled(form, "EditButton"));
        QVERIFY(Enabled(form, "DelButton"));
    }

    void AddAppendsWhatTheEditDialogGives()
    {
        TFilterForm form(nullptr, kThree);
        form.show();
        // The editor must open with no mode (index -1) and case sensitivity off; otherwise it is
        // rejected and the expected row never appears. Mode 1 with case sensitive on gives flags
        // 3.
        TModalAnswer answer(&form, [](QWidget* modal) {
            auto* edit = qobject_cast<TFilterEditForm*>(modal);
            if (edit == nullptr || edit->ModeIndex() != -1 || edit->CaseSensitive()) {
                qobject_cast<QDialog*>(modal)->reject();
                return;
            }
            edit->SetModeIndex(1);
            edit->SetCaseSensitive(true);
            edit->SetFilterText(QStringLiteral(" new "));
            edit->accept();
        });
        Press(form, "AddButton");
        QVERIFY(answer.Answered());
        TFilterList expected = kThree;
        expected.push_back({" new ", 3});
        QVERIFY(SameFilters(form.Filters(), expected));
        QCOMPARE(RowsOf(form), RowTexts(expected));
    }

    void EditPresetsTheDialogAndReplacesTheRow()
    {
        // Bit 0x10 lies outside the two bits the row text uses; the edit below shows whether it
        // survives.
        TFilterForm form(nullptr, {{"car", 0}, {"free", 3 | 0x10}});
        form.show();
        form.findChild<QListWidget*>(QStringLiteral("ListBox"))->setCurrentRow(1);
        QString preset;
        TModalAnswer answer(&form, [&preset](QWidget* modal) {
            auto* edit = qobject_cast<TFilterEditForm*>(modal);
            if (edit == nullptr) {
                qobject_cast<QDialog*>(modal)->reject();
                return;
            }
            preset =
                QStringLiteral("%1 %2 %3").arg(edit->ModeIndex()).arg(edit->CaseSensitive()).arg(edit->FilterText());
            edit->SetModeIndex(0);
            edit->SetFilterText(QStringLiteral("cheap"));
            edit->accept();
        });
        Press(form, "EditButton");
        QVERIFY(answer.Answered());
        QCOMPARE(preset, QStringLiteral("1 1 free"));
        // Mode 0, with case sensitivity left on from the preset, gives flags 2. The old filter's
        // extra 0x10 bit is not carried over.
        const TFilterList expected = {{"car", 0}, {"cheap", 2}};
        QVERIFY(SameFilters(form.Filters(), expected));
        QCOMPARE(RowsOf(form), RowTexts(expected));
        QCOMPARE(form.findChild<QListWidget*>(QStringLiteral("ListBox"))->currentRow(), 1);
    }

    // Uses the same rows as EditorTitleSaysWhatItDoes; only the button column is read here.
    void CancelledEditDialogChangesNothing_data()
    {
        AddAndEditRows(QStringLiteral("Add filter"), QStringLiteral("Edit filter"));
    }

    void CancelledEditDialogChangesNothing()
    {
        QFETCH(QString, button);
        TFilterForm form(nullptr, kThree);
        form.show();
        // A current row lets Edit open its editor as well as Add.
        form.findChild<QListWidget*>(QStringLiteral("ListBox"))->setCurrentRow(0);
        // The editor gets a changed mode and text and is then rejected, so any change that reached
        // the list would show. Any other modal is rejected as well.
        TModalAnswer answer(&form, [](QWidget* modal) {
            if (auto* edit = qobject_cast<TFilterEditForm*>(modal)) {
                edit->SetModeIndex(1);
                edit->SetFilterText(QStringLiteral("typed"));
            }
            qobject_cast<QDialog*>(modal)->reject();
        });
        Press(form, button.toLatin1().constData());
        QVERIFY(answer.Answered());
        QVERIFY(SameFilters(form.Filters(), kThree));
        QCOMPARE(RowsOf(form), RowTexts(kThree));
    }

    // The editor's title says whether it adds a filter or edits one.
    void EditorTitleSaysWhatItDoes_data()
    {
        AddAndEditRows(QStringLiteral("Add filter"), QStringLiteral("Edit filter"));
    }

    void EditorTitleSaysWhatItDoes()
    {
        QFETCH(QString, button);
        QFETCH(QString, title);
        TFilterForm form(nullptr, kThree);
        form.show();
        form.findChild<QListWidget*>(QStringLiteral("ListBox"))->setCurrentRow(0);
        // OpenedBy reports whether the press opened a dialog, and that dialog's title.
        const TOpenedDialog editor = OpenedBy(&form, [&] { Press(form, button.toLatin1().constData()); });
        QVERIFY(editor.Opened);
        QCOMPARE(editor.Title, title);
    }

    // What the user types as soon as Add has opened the editor is the
    // filter's text, which a mode chosen after it keeps.
    void KeysTypedAtOnceAfterAddAreTheText()
    {
        TFilterForm form(nullptr, kThree);
        form.show();
        TSeenBox seen;
        TModalAnswer answer(&form, [&seen](QWidget* modal) {
            auto* edit = qobject_cast<TFilterEditForm*>(modal);
            if (edit == nullptr || edit->focusWidget() == nullptr) {
                qobject_cast<QDialog*>(modal)->reject();
                return;
            }
            // Where the dialog's focus is, whether or not the window has come to the front yet.
            QTest::keyClicks(edit->focusWidget(), QStringLiteral("spam"));
            // No mode yet: OK asks for one and keeps the text.
            TModalAnswer mode(edit, BoxAnswer(QStringLiteral("OK"), &seen));
            // This OK comes with no mode chosen, so it is expected to raise the message the nested
            // answerer records and to leave the editor open.
            edit->findChild<QPushButton*>(QStringLiteral("OkButton"))->click();
            // Mode 1 is Exclude; case sensitivity stays off, so the new filter's flags are 1.
            edit->SetModeIndex(1);
            // If the refused OK lost the typed text, the editor is rejected and the expected row
            // is missing.
            if (edit->FilterText().isEmpty()) {
                edit->reject();
                return;
            }
            edit->findChild<QPushButton*>(QStringLiteral("OkButton"))->click();
        });
        Press(form, "AddButton");
        QVERIFY(answer.Answered());
        QCOMPARE(seen.Text, QString::fromLatin1(kFilterModeMissingMessage));
        TFilterList expected = kThree;
        expected.push_back({"spam", 1});
        QVERIFY(SameFilters(form.Filters(), expected));
    }

    void DeleteAndClearAskFirst_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("question");
        QTest::addColumn<int>("removedRow");  // -1: nothing removed, -2: all removed
        const QString del = QString::fromLatin1(kDeleteFilterQuestion);
        const QString clr = QString::fromLatin1(kClearFiltersQuestion);
        // Row 1 is current, so a Yes to Delete removes the second filter. An empty answer stands
        // for Escape, which, like No, keeps every filter.
        QTest::newRow("delete, yes") << "DelButton"
                                     << "&Yes" << del << 1;
        QTest::newRow("delete, no") << "DelButton"
                                    << "&No" << del << -1;
        QTest::newRow("delete, escape") << "DelButton" << QString() << del << -1;
        QTest::newRow("clear all, yes") << "ClrButton"
                                        << "&Yes" << clr << -2;
        QTest::newRow("clear all, no") << "ClrButton"
                                       << "&No" << clr << -1;
        QTest::newRow("clear all, escape") << "ClrButton" << QString() << clr << -1;
    }

    void DeleteAndClearAskFirst()
    {
        QFETCH(QString, button);
        QFETCH(QString, answer);
        QFETCH(QString, question);
        QFETCH(int, removedRow);
        TFilterForm form(nullptr, kThree);
        form.show();
        form.findChild<QListWidget*>(QStringLiteral("ListBox"))->setCurrentRow(1);
        TSeenBox seen;
        TModalAnswer answerer(&form, BoxAnswer(answer, &seen));
        Press(form, button.toLatin1().constData());
        QVERIFY(answerer.Answered());
        QCOMPARE(seen.Text, question);
        QCOMPARE(seen.Title, QStringLiteral("Confirm"));

        // Builds the expected list: -2 clears it, a row index erases that filter, and -1 leaves
        // kThree as it is.
        TFilterList expected = kThree;
        if (removedRow == -2) expected.clear();
        if (removedRow >= 0) expected.erase(expected.begin() + removedRow);
        QVERIFY(SameFilters(form.Filters(), expected));
        QCOMPARE(RowsOf(form), RowTexts(expected));
        QCOMPARE(Enabled(form, "ClrButton"), !expected.empty());
        // After any removal, Edit and Delete must be off again.
        if (removedRow != -1) {
            QVERIFY(!Enabled(form, "EditButton"));
            QVERIFY(!Enabled(form, "DelButton"));
        }
    }

    // Return presses the button that has the focus: it opens what that
    // button opens, and closes the dialog only from OK or Cancel.
    void ReturnPressesTheFocusedButton_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("opened");  // the dialog the button opens; empty: none
        QTest::addColumn<int>("result");      // -1: the dialog stays open
        QTest::newRow("add") << "AddButton"
                             << "FilterEditForm" << -1;
        QTest::newRow("edit") << "EditButton"
                              << "FilterEditForm" << -1;
        QTest::newRow("delete") << "DelButton"
                                << "ConfirmBox" << -1;
        QTest::newRow("clear all") << "ClrButton"
                                   << "ConfirmBox" << -1;
        QTest::newRow("OK") << "OKButton" << QString() << int(QDialog::Accepted);
        QTest::newRow("cancel") << "CancelButton" << QString() << int(QDialog::Rejected);
    }

    void ReturnPressesTheFocusedButton()
    {
        QFETCH(QString, button);
        QFETCH(QString, opened);
        QFETCH(int, result);
        TFilterForm form(nullptr, kThree);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        // A current row enables Edit and Delete, so every button in the data can take the focus
        // and the key.
        form.findChild<QListWidget*>(QStringLiteral("ListBox"))->setCurrentRow(1);
        auto* focused = form.findChild<QPushButton*>(button);
        focused->setFocus();
        QVERIFY(focused->hasFocus());
        // The dialog that Return opens, named or empty for none, must match the row. This shows
        // the key went to the focused button.
        QCOMPARE(OpenedBy(&form, [focused] { QTest::keyClick(focused, Qt::Key_Return); }).Name, opened);
        QCOMPARE(form.isVisible(), result == -1);
        if (result != -1) QCOMPARE(form.result(), result);
        // The list stays as it was in every row, including those that opened the editor or the
        // confirmation box.
        QVERIFY(SameFilters(form.Filters(), kThree));
    }

    void OkAndCancelClose()
    {
        TFilterForm form(nullptr, kThree);
        // The form itself is the modal under exec, so the answerer is given no owner and looks for
        // OK inside the modal it receives.
        TModalAnswer ok(nullptr,
                        [](QWidget* modal) { modal->findChild<QPushButton*>(QStringLiteral("OKButton"))->click(); });
        QCOMPARE(form.exec(), int(QDialog::Accepted));
        QVERIFY(ok.Answered());
        // The same form runs again after being accepted; this time Escape rejects it.
        TModalAnswer escape(nullptr, [](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
        QCOMPARE(form.exec(), int(QDialog::Rejected));
        QVERIFY(escape.Answered());
    }
};

// Called from the shared main; returns QTest::qExec's result, which is nonzero when a test failed.
int RunFilterFormTests(int argc, char** argv)
{
    TFilterFormTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "filterform_test.moc"
