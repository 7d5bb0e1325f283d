/*
 * Qt Test cases for the About box and the version strings it shows. Each case builds a TAboutForm,
 * sometimes with a fixed version record. It then either reads the labels or runs the form with
 * exec() while a TModalAnswer clicks or presses keys in it from the event loop. TOpenedUrls swaps
 * the URL opener for the length of a case, so link clicks are recorded instead of opened.
 * RunAboutTests runs the class under QTest::qExec with the given arguments.
 */
#include "dialogtesting.h"
#include "ui/about/aboutform.h"
#include "ui/about/version.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

using namespace velliqor;
using namespace velliqor::test;

// Registers TVersionRecord as a metatype, which addColumn and QFETCH need for it to serve as a
// column type.
Q_DECLARE_METATYPE(velliqor::TVersionRecord)

namespace {

// Records the addresses instead of opening them, for as long as it lives.
class TOpenedUrls {
public:
    // SetUrlOpener returns the opener it replaces. It is kept so the destructor can put it back,
    // even when a failed QCOMPARE returns from the case early.
    TOpenedUrls() : previous_(SetUrlOpener([this](const QUrl& url) { Urls << url.toString(); })) {}
    ~TOpenedUrls() { SetUrlOpener(previous_); }
    QStringList Urls;

private:
    TUrlOpener previous_;
};

// sendEvent delivers the move at once with no button held, so the link's underline can be checked
// on the very next line.
void MoveTo(QWidget* widget, QPoint point)
{
    QMouseEvent move(QEvent::MouseMove, point, widget->mapToGlobal(point), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

const TVersionRecord kPreRelease{.Major = 2, .Minor = 5, .Release = 0, .Build = 7, .PreRelease = true};

}  // namespace

class TAboutTest : public QObject {
    Q_OBJECT

private slots:
    void VersionString_data()
    {
        QTest::addColumn<TVersionRecord>("record");
        QTest::addColumn<QString>("shortForm");
        QTest::addColumn<QString>("longForm");
        // The rows show the rule: Major.Minor.Release, with "b" appended for a pre-release. The
        // long form puts "v" in front and adds the build in brackets.
        QTest::newRow("release") << TVersionRecord{1, 0, 3, 18, false} << "1.0.3"
                                 << "v1.0.3 (build 18)";
        QTest::newRow("pre-release") << TVersionRecord{1, 0, 3, 18, true} << "1.0.3b"
                                     << "v1.0.3b (build 18)";
        QTest::newRow("pre-release 2.5.0.7") << kPreRelease << "2.5.0b"
                                             << "v2.5.0b (build 7)";
        QTest::newRow("zeros") << TVersionRecord{0, 0, 0, 0, false} << "0.0.0"
                               << "v0.0.0 (build 0)";
        // 65535 in every field checks that the widest values the rows try are printed whole.
        QTest::newRow("largest fields") << TVersionRecord{65535, 65535, 65535, 65535, false} << "65535.65535.65535"
                                        << "v65535.65535.65535 (build 65535)";
    }

    void VersionString()
    {
        QFETCH(TVersionRecord, record);
        QFETCH(QString, shortForm);
        QFETCH(QString, longForm);
        QCOMPARE(GetVersionString(true, record), shortForm);
        QCOMPARE(GetVersionString(false, record), longForm);
    }

    void BuildVersionIsTheProjectVersion()
    {
        // The record compiled in must match the EXPECTED_VERSION_* macros. GetVersionString
        // without a record must give the same text as it does for that record.
        const TVersionRecord built = BuildVersion();
        QCOMPARE(built.Major, EXPECTED_VERSION_MAJOR);
        QCOMPARE(built.Minor, EXPECTED_VERSION_MINOR);
        QCOMPARE(built.Release, EXPECTED_VERSION_RELEASE);
        QCOMPARE(built.Build, EXPECTED_VERSION_BUILD);
        QCOMPARE(built.PreRelease, bool(EXPECTED_VERSION_PRERELEASE));
        QCOMPARE(GetVersionString(false), GetVersionString(false, built));
    }

    void BoxShowsNameAndLongVersion()
    {
        TAboutForm form(nullptr, kPreRelease);
        QCOMPARE(form.windowTitle(), QStringLiteral("About..."));
        QCOMPARE(form.findChild<QLabel*>(QStringLiteral("NameLabel"))->text(), QStringLiteral("Velliqor"));
        QCOMPARE(form.findChild<QLabel*>(QStringLiteral("VersLabel"))->text(), QStringLiteral("v2.5.0b (build 7)"));
        // Built without a record, the form shows the running build's long version.
        TAboutForm running(nullptr);
        QCOMPARE(running.findChild<QLabel*>(QStringLiteral("VersLabel"))->text(), GetVersionString(false));
    }

    void LinkClickClosesTheBoxAndOpensItsAddress_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("url");
        // The address literals are joined to the macro at compile time. The home page query
        // carries the product name and the short version 2.5.0b from kPreRelease.
        QTest::newRow("home page") << "HomeLabel" << kHomePageResult << VELLIQOR_HOME_PAGE "?prod=Velliqor&vers=2.5.0b";
        QTest::newRow("support") << "MailLabel" << kSupportMailResult
                                 << "mailto:" VELLIQOR_SUPPORT_MAIL "?subject=Velliqor";
    }

    void LinkClickClosesTheBoxAndOpensItsAddress()
    {
        QFETCH(QString, label);
        QFETCH(int, result);
        QFETCH(QString, url);
        // Order matters here. The opener is swapped before the form exists, and the answer is set
        // up before exec(), whose event loop runs the polls that click the link.
        TOpenedUrls opened;
        TAboutForm form(nullptr, kPreRelease);
        TModalAnswer click(nullptr, [label](QWidget* modal) {
            auto* link = modal->findChild<TLinkLabel*>(label);
            QTest::mouseClick(link, Qt::LeftButton, Qt::NoModifier, link->rect().center());
        });
        // A link click closes the box with its own result code, not Accepted, so the caller can
        // tell which link was used.
        QCOMPARE(form.exec(), result);
        QVERIFY(click.Answered());
        QCOMPARE(opened.Urls, QStringList{url});
        // The label must not be left underlined once the box has closed.
        QVERIFY(!form.findChild<TLinkLabel*>(label)->IsUnderlined());
    }

    void OkAndEscapeOpenNothing_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("OK") << false;
        QTest::newRow("escape") << true;
    }

    void OkAndEscapeOpenNothing()
    {
        QFETCH(bool, escape);
        TOpenedUrls opened;
        TAboutForm form(nullptr);
        TModalAnswer close(nullptr, [escape](QWidget* modal) {
            if (escape)
                QTest::keyClick(modal, Qt::Key_Escape);
            else
                modal->findChild<QPushButton*>(QStringLiteral("CloseButton"))->click();
        });
        // Both the Close button and Escape end with Rejected and open no address.
        QCOMPARE(form.exec(), int(QDialog::Rejected));
        QVERIFY(close.Answered());
        QCOMPARE(opened.Urls, QStringList());
    }

    void LinkUnderlinesOnlyStrictlyInside()
    {
        TAboutForm form(nullptr);
        form.show();
        auto* link = form.findChild<TLinkLabel*>(QStringLiteral("HomeLabel"));
        // Needs more than 4 pixels each way, so the points at 0, at 1, at the far edge and in the
        // middle are distinct.
        QVERIFY(link->width() > 4 && link->height() > 4);
        // A point on the left edge (x = 0) is not strictly inside, so there is no underline. The
        // same holds at the top edge next.
        MoveTo(link, QPoint(0, link->height() / 2));
        QVERIFY(!link->IsUnderlined());
        MoveTo(link, QPoint(link->width() / 2, 0));
        QVERIFY(!link->IsUnderlined());
        MoveTo(link, QPoint(1, 1));
        QVERIFY(link->IsUnderlined());
        // x equal to width lies one past the last column, so it is outside.
        MoveTo(link, QPoint(link->width(), link->height() / 2));
        QVERIFY(!link->IsUnderlined());
        MoveTo(link, QPoint(link->width() / 2, link->height() / 2));
        QVERIFY(link->IsUnderlined());
        // A Leave event clears the underline even though the last move was inside.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(link, &leave);
        QVERIFY(!link->IsUnderlined());
    }
};

int RunAboutTests(int argc, char** argv)
{
    TAboutTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "about_test.moc"
