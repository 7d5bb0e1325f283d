/*
 * Qt Test cases for TDateRangeForm, which picks a span of days within the days seen. It is built
 * with those days (all of March 2024 here) and with the span in force or nullopt, and it gives
 * back Range(): a span, or nullopt for all dates. The cases set the date fields, click buttons and
 * press keys on a shown form. They use TModalAnswer with BoxAnswer to answer the box that a
 * reversed span raises and, named `unexpected`, to show that no box came up at all.
 */
#include "dialogtesting.h"
#include "results/text/dayspantext.h"
#include "ui/daterange/daterangeform.h"

#include <QDateEdit>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

using namespace velliqor;
using namespace velliqor::test;

namespace {

// DayOf takes year, month and day. These two days are the only ones the fields accept in every
// case.
const TDay kMarch1 = DayOf(2024, 3, 1);
const TDay kMarch31 = DayOf(2024, 3, 31);
const TDaySpan kMarch{kMarch1, kMarch31};

// Widgets are looked up by object name. A renamed widget gives nullptr, and the case crashes on it
// instead of failing a compare.
QDateEdit* FromOf(QDialog& form) { return form.findChild<QDateEdit*>(QStringLiteral("FromEdit")); }
QDateEdit* ToOf(QDialog& form) { return form.findChild<QDateEdit*>(QStringLiteral("ToEdit")); }
QPushButton* ButtonOf(QDialog& form, const char* name) { return form.findChild<QPushButton*>(QLatin1String(name)); }

}  // namespace

class TDateRangeFormTest : public QObject {
    Q_OBJECT

private slots:
    void HasTheCaptionsAndControls()
    {
        // With nullopt there is no span in force, so the fields start at the ends of the days
        // seen.
        TDateRangeForm form(nullptr, kMarch, std::nullopt);
        QCOMPARE(form.windowTitle(), QStringLiteral("Date range"));
        QCOMPARE(form.findChild<QLabel*>(QStringLiteral("FromLabel"))->buddy(), FromOf(form));
        QCOMPARE(form.findChild<QLabel*>(QStringLiteral("ToLabel"))->buddy(), ToOf(form));
        for (QDateEdit* edit : {FromOf(form), ToOf(form)}) {
            QVERIFY(edit->calendarPopup());
            QCOMPARE(edit->displayFormat(), QStringLiteral("yyyy-MM-dd"));
        }
        QCOMPARE(ButtonOf(form, "AllButton")->text(), QStringLiteral("&All dates"));
        QVERIFY(ButtonOf(form, "OKButton")->isDefault());
        QCOMPARE(ButtonOf(form, "CancelButton")->text(), QStringLiteral("Cancel"));
    }

    // The fields start at the days seen, or at the span in force, and take
    // no day outside the days seen.
    void StartsAtTheSpanShownWithinTheDaysSeen()
    {
        {
            TDateRangeForm form(nullptr, kMarch, std::nullopt);
            QCOMPARE(FromOf(form)->date(), QDate(2024, 3, 1));
            QCOMPARE(ToOf(form)->date(), QDate(2024, 3, 31));
            // Dates outside the days seen do not get in: 2 April and 27 February leave the fields
            // at 31 and 1 March.
            ToOf(form)->setDate(QDate(2024, 4, 2));
            FromOf(form)->setDate(QDate(2024, 2, 27));
            QCOMPARE(FromOf(form)->date(), QDate(2024, 3, 1));
            QCOMPARE(ToOf(form)->date(), QDate(2024, 3, 31));
        }
        // With a span in force, the fields start at it instead.
        TDateRangeForm form(nullptr, kMarch, TDaySpan{DayOf(2024, 3, 5), DayOf(2024, 3, 9)});
        QCOMPARE(FromOf(form)->date(), QDate(2024, 3, 5));
        QCOMPARE(ToOf(form)->date(), QDate(2024, 3, 9));
    }

    void OkGivesTheDaysInTheFields_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::newRow("a span") << QDate(2024, 3, 5) << QDate(2024, 3, 9);
        // From equal to To is accepted as a one-day span.
        QTest::newRow("one day") << QDate(2024, 3, 7) << QDate(2024, 3, 7);
        QTest::newRow("every day seen") << QDate(2024, 3, 1) << QDate(2024, 3, 31);
    }

    void OkGivesTheDaysInTheFields()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        TDateRangeForm form(nullptr, kMarch, std::nullopt);
        form.show();
        FromOf(form)->setDate(from);
        ToOf(form)->setDate(to);
        // If any box does come up, the watch answers it so the case cannot hang, and Answered()
        // records that it came.
        TModalAnswer unexpected(&form, BoxAnswer(QStringLiteral("OK"), nullptr));
        ButtonOf(form, "OKButton")->click();
        // The form is shown, not run with exec(), so the click returns once OK's handler has run,
        // and result() is read after it.
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QVERIFY(!unexpected.Answered());
        // The parentheses around the optional keep the comma inside its braces from splitting
        // QCOMPARE's arguments.
        QCOMPARE(form.Range(), (std::optional<TDaySpan>{{DayOfDate(from), DayOfDate(to)}}));
    }

    void FromAfterToIsRefused()
    {
        TDateRangeForm form(nullptr, kMarch, std::nullopt);
        form.show();
        FromOf(form)->setDate(QDate(2024, 3, 10));
        ToOf(form)->setDate(QDate(2024, 3, 9));
        // Focus moves off the From field first. The later FocusIsIn check then shows that the
        // refusal put the focus back there, not that it never left.
        ButtonOf(form, "CancelButton")->setFocus();
        TSeenBox seen;
        // The form itself is excluded, so only a widget that turns up modal above it is answered.
        TModalAnswer answer(&form, BoxAnswer(QStringLiteral("OK"), &seen));
        ButtonOf(form, "OKButton")->click();
        QVERIFY(answer.Answered());
        QCOMPARE(seen.Text, QString::fromLatin1(kDaySpanReversedMessage));
        QCOMPARE(seen.Title, QStringLiteral("Velliqor"));
        QCOMPARE(seen.Icon, int(QMessageBox::NoIcon));
        // The refusal leaves the form open with its fields as they were.
        QVERIFY(form.isVisible());
        QVERIFY(FocusIsIn(FromOf(form)));
        // Mended, the same OK goes through.
        ToOf(form)->setDate(QDate(2024, 3, 10));
        // After the mend, From and To are both 10 March, which is a one-day span and passes.
        ButtonOf(form, "OKButton")->click();
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QCOMPARE(form.Range(), (std::optional<TDaySpan>{{DayOf(2024, 3, 10), DayOf(2024, 3, 10)}}));
    }

    // One click, whatever the fields hold, a reversed span included.
    void AllDatesClosesWithNoSpan()
    {
        TDateRangeForm form(nullptr, kMarch, TDaySpan{DayOf(2024, 3, 5), DayOf(2024, 3, 9)});
        form.show();
        // 20 March is after To (9 March). OK would refuse this, but All dates must not.
        FromOf(form)->setDate(QDate(2024, 3, 20));
        TModalAnswer unexpected(&form, BoxAnswer(QStringLiteral("OK"), nullptr));
        ButtonOf(form, "AllButton")->click();
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QVERIFY(!form.isVisible());
        QVERIFY(!unexpected.Answered());
        // nullopt means every day, not the span in force when the form opened.
        QCOMPARE(form.Range(), std::nullopt);
    }

    // A date typed whole, with its dashes or without, is the date typed.
    void TypedDatesAreTaken_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("date");
        // The rows show that the field takes eight digits without dashes and a one-digit month or
        // day.
        QTest::newRow("with dashes") << "2024-03-11" << QDate(2024, 3, 11);
        QTest::newRow("without dashes") << "20240311" << QDate(2024, 3, 11);
        QTest::newRow("short month and day") << "2024-3-7" << QDate(2024, 3, 7);
        QTest::newRow("short day") << "2024-03-9" << QDate(2024, 3, 9);
        QTest::newRow("last day") << "2024-03-31" << QDate(2024, 3, 31);
    }

    void TypedDatesAreTaken()
    {
        QFETCH(QString, typed);
        QFETCH(QDate, date);
        TDateRangeForm form(nullptr, kMarch, std::nullopt);
        form.show();
        // setFocus gives hasFocus() only in an active window, so the case waits for activation
        // before typing.
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        for (QDateEdit* edit : {FromOf(form), ToOf(form)}) {
            edit->setFocus();
            QVERIFY(edit->hasFocus());
            // The same text goes into From and then into To, and each must show the date typed.
            QTest::keyClicks(edit, typed);
            QCOMPARE(edit->date(), date);
        }
    }

    // Return presses the button that has the focus.
    void ReturnPressesTheFocusedButton_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("allDates");
        QTest::newRow("OK") << "OKButton" << int(QDialog::Accepted) << false;
        QTest::newRow("all dates") << "AllButton" << int(QDialog::Accepted) << true;
        QTest::newRow("cancel") << "CancelButton" << int(QDialog::Rejected) << false;
    }

    void ReturnPressesTheFocusedButton()
    {
        QFETCH(QString, button);
        QFETCH(int, result);
        QFETCH(bool, allDates);
        TDateRangeForm form(nullptr, kMarch, TDaySpan{DayOf(2024, 3, 5), DayOf(2024, 3, 9)});
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        // ButtonOf takes a char name, so the column's text is converted to Latin-1.
        QPushButton* focused = ButtonOf(form, button.toLatin1().constData());
        focused->setFocus();
        QVERIFY(focused->hasFocus());
        // Return goes to the focused button, not to OK, which is the default button.
        QTest::keyClick(focused, Qt::Key_Return);
        QVERIFY(!form.isVisible());
        QCOMPARE(form.result(), result);
        // A cancelled form gives no Range worth checking.
        if (result != QDialog::Accepted) return;
        const std::optional<TDaySpan> shown{{DayOf(2024, 3, 5), DayOf(2024, 3, 9)}};
        // All dates gives nullopt. OK gives the span the fields started at, 5 to 9 March.
        QCOMPARE(form.Range(), allDates ? std::nullopt : shown);
    }

    void CancelRejects()
    {
        TDateRangeForm form(nullptr, kMarch, std::nullopt);
        // With nullptr below, the form itself, running under exec(), is the modal that gets
        // answered.
        TModalAnswer answer(nullptr, [](QWidget* modal) {
            // A field changed just before Cancel must not turn the result into Accepted.
            modal->findChild<QDateEdit*>(QStringLiteral("FromEdit"))->setDate(QDate(2024, 3, 20));
            modal->findChild<QPushButton*>(QStringLiteral("CancelButton"))->click();
        });
        QCOMPARE(form.exec(), int(QDialog::Rejected));
        QVERIFY(answer.Answered());
    }
};

int RunDateRangeFormTests(int argc, char** argv)
{
    TDateRangeFormTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "daterangeform_test.moc"
