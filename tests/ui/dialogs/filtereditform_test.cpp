/*
 * Tests the filter editor dialog: its empty start, the order in which OK checks mode and then
 * text, how mode and case map to filter flag bits, byte handling of non-UTF-8 text, and the
 * history of accepted texts. Message boxes raised by OK are answered through TModalAnswer with
 * BoxAnswer, which records what was shown. The history test depends on the store persisting across
 * forms within one test, while init() clears it between tests.
 */
#include "dialogtesting.h"
#include "ui/filteredit/filtereditform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace velliqor;
using namespace velliqor::test;

namespace {

// Lists a combo box's item texts in order, for comparing the history.
QStringList ItemsOf(const QComboBox& box)
{
    QStringList items;
    for (int i = 0; i < box.count(); ++i) items << box.itemText(i);
    return items;
}

}  // namespace

class TFilterEditFormTest : public QObject {
    Q_OBJECT

private slots:
    // Clears the stored history, so the history test starts from none.
    void init() { ClearStore(); }

    void StartsWithNoModeAndTheCaseBoxClear()
    {
        TFilterEditForm form(nullptr);
        QCOMPARE(form.windowTitle(), QStringLiteral("Edit filter"));
        QCOMPARE(form.findChild<QGroupBox*>(QStringLiteral("Mode"))->title(), QStringLiteral(" &Mode "));
        // -1 means neither radio button is chosen.
        QCOMPARE(form.ModeIndex(), -1);
        QVERIFY(!form.CaseSensitive());
        QCOMPARE(form.FilterText(), QString());
    }

    // The mode is checked before the text, so a dialog with neither shows
    // only the mode message.
    void OkValidatesModeThenText_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");  // empty: accepted
        // Object name of the widget that must hold focus after the message.
        QTest::addColumn<QString>("focus");
        QTest::newRow("neither") << -1 << QString() << QString::fromLatin1(kFilterModeMissingMessage)
                                 << QStringLiteral("Mode");
        QTest::newRow("text without mode")
            << -1 << QStringLiteral("car") << QString::fromLatin1(kFilterModeMissingMessage) << QStringLiteral("Mode");
        QTest::newRow("include, empty") << 0 << QString() << QString::fromLatin1(kFilterTextMissingMessage)
                                        << QStringLiteral("Edit");
        // Text of only blanks and a tab counts as missing.
        QTest::newRow("exclude, blanks") << 1 << QStringLiteral(" \t ")
                                         << QString::fromLatin1(kFilterTextMissingMessage) << QStringLiteral("Edit");
        // Surrounding spaces are allowed, and FilterText later returns them unchanged.
        QTest::newRow("include, text") << 0 << QStringLiteral(" car ") << QString() << QString();
        QTest::newRow("exclude, text") << 1 << QStringLiteral("free") << QString() << QString();
    }

    void OkValidatesModeThenText()
    {
        QFETCH(int, mode);
        QFETCH(QString, text);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        TFilterEditForm form(nullptr);
        form.show();
        form.SetModeIndex(mode);
        form.SetFilterText(text);
        // Focus starts on Cancel, so the focus check proves OK moved it to the faulty input.
        form.findChild<QPushButton*>(QStringLiteral("CancelButton"))->setFocus();
        TSeenBox seen;
        TModalAnswer answer(&form, BoxAnswer(QStringLiteral("OK"), &seen));
        form.findChild<QPushButton*>(QStringLiteral("OkButton"))->click();
        // A box appears only when validation fails.
        QCOMPARE(answer.Answered(), !message.isEmpty());
        QCOMPARE(seen.Text, message);
        if (message.isEmpty()) {
            QCOMPARE(form.result(), int(QDialog::Accepted));
            QVERIFY(!form.isVisible());
            QCOMPARE(form.FilterText(), text);
            return;
        }
        QCOMPARE(seen.Title, QStringLiteral("Velliqor"));
        QVERIFY(form.isVisible());
        QVERIFY(FocusIsIn(form.findChild<QWidget*>(focus)));
        // The input stays as the user left it.
        QCOMPARE(form.ModeIndex(), mode);
        QCOMPARE(form.FilterText(), text);
    }

    void FilterFlagsFollowModeAndCaseBox_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("caseSensitive");
        QTest::addColumn<uint>("flags");
        QTest::newRow("include, ignore case") << 0 << false << 0u;
        QTest::newRow("exclude, ignore case") << 1 << false << 1u;
        QTest::newRow("include, case sensitive") << 0 << true << 2u;
        // Bit 0 is exclude and bit 1 is case sensitive; exclude with case gives 1 | 2 = 3.
        QTest::newRow("exclude, case sensitive") << 1 << true << 3u;
    }

    void FilterFlagsFollowModeAndCaseBox()
    {
        QFETCH(int, mode);
        QFETCH(bool, caseSensitive);
        QFETCH(uint, flags);
        TFilterEditForm form(nullptr);
        form.findChild<QRadioButton*>(mode == 0 ? QStringLiteral("IncludeButton") : QStringLiteral("ExcludeButton"))
            ->click();
        if (caseSensitive) form.findChild<QCheckBox*>(QStringLiteral("CaseBox"))->click();
        form.SetFilterText(QStringLiteral(" car "));
        const TFilter filter = form.Filter();
        QCOMPARE(uint(filter.Flags), flags);
        QCOMPARE(filter.Text, std::string(" car "));

        // Preset from a filter that carries other bits: only bits 0 and 1 are shown and given back.
        TFilterEditForm again(nullptr);
        // Extra bit 0x10 is dropped on the way back: for "exclude, case sensitive", 3 | 0x10 = 19
        // yields 3.
        again.SetFilter(TFilter{.Text = "car", .Flags = flags | 0x10u});
        QCOMPARE(again.ModeIndex(), mode);
        QCOMPARE(again.CaseSensitive(), caseSensitive);
        QCOMPARE(uint(again.Filter().Flags), flags);
    }

    void ModeCanBeClearedAgain()
    {
        TFilterEditForm form(nullptr);
        form.SetModeIndex(1);
        form.SetModeIndex(-1);
        QCOMPARE(form.ModeIndex(), -1);
    }

    void TextThatIsNotUtf8SurvivesWhenLeftAlone()
    {
        TFilterEditForm form(nullptr);
        // The single byte E4 is not valid UTF-8; the form shows it as U+00E4 but returns the
        // original byte while the text is untouched.
        form.SetFilter(TFilter{.Text = "gr\xE4n", .Flags = 0});
        QCOMPARE(form.FilterText(), QStringLiteral("gr\u00E4n"));
        QCOMPARE(form.Filter().Text, std::string("gr\xE4n"));
        form.SetFilterText(QStringLiteral("gr\u00E4ner"));
        // Once the text is edited, it comes back as UTF-8 bytes.
        QCOMPARE(form.Filter().Text, std::string("gr\xC3\xA4ner"));
    }

    void AcceptedTextsJoinTheHistoryCancelledOnesDoNot()
    {
        const auto run = [](const QString& text, bool ok) {
            TFilterEditForm form(nullptr);
            form.show();
            form.SetModeIndex(0);
            form.SetFilterText(text);
            // Any message box during the run counts as a failure, since run returns true only when
            // none appeared.
            TModalAnswer unexpected(&form, BoxAnswer(QStringLiteral("OK"), nullptr));
            if (ok)
                form.accept();
            else
                form.reject();
            return !unexpected.Answered();
        };
        QVERIFY(run(QStringLiteral(" car "), true));
        QVERIFY(run(QStringLiteral("cancelled"), false));
        QVERIFY(run(QStringLiteral("CAR"), true));
        QVERIFY(run(QStringLiteral("free"), true));
        TFilterEditForm form(nullptr);
        // Three accepted texts leave two entries, newest first; " car " and "CAR" make the single
        // entry "car".
        QCOMPARE(ItemsOf(*form.findChild<QComboBox*>(QStringLiteral("Edit"))),
                 (QStringList{QStringLiteral("free"), QStringLiteral("car")}));
        // A new form shows the history but starts with empty text.
        QCOMPARE(form.FilterText(), QString());
        // The history is written to the user store under FilterText.
        QVERIFY(ReadUserStore().contains(QStringLiteral("FilterText")));
    }
};

// Runs every slot of the test class; qExec returns zero only when all pass.
int RunFilterEditFormTests(int argc, char** argv)
{
    TFilterEditFormTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "filtereditform_test.moc"
