/*
 * Checks the three message helpers, ShowMessage, ShowError and Confirm, through the box each one
 * raises. An answerer set up before the call picks a button and fills a TSeenBox with the box's
 * name, title, text, icon and buttons. Each test then compares those fields with what the helper
 * should produce.
 */
#include "dialogtesting.h"
#include "ui/common/messageboxes.h"

#include <QMessageBox>
#include <QTest>
#include <QWidget>

using namespace velliqor;
using namespace velliqor::test;

class TMessageBoxTest : public QObject {
    Q_OBJECT

private slots:
    void PlainBoxHasNoIconTheAppTitleAndOneOk()
    {
        // The owner is only handed to the helper and is never shown.
        QWidget owner;
        TSeenBox seen;
        TModalAnswer answer(nullptr, BoxAnswer(QStringLiteral("OK"), &seen));
        ShowMessage(&owner, QStringLiteral("Some message"));
        QVERIFY(answer.Answered());
        QCOMPARE(seen.Name, QString::fromLatin1(kMessageBoxName));
        QCOMPARE(seen.Title, QStringLiteral("Velliqor"));
        QCOMPARE(seen.Text, QStringLiteral("Some message"));
        QCOMPARE(seen.Icon, int(QMessageBox::NoIcon));
        QCOMPARE(seen.Buttons, QStringList{QStringLiteral("OK")});
    }

    void ErrorBoxHasTheErrorIconTheAppTitleAndOneOk()
    {
        QWidget owner;
        TSeenBox seen;
        TModalAnswer answer(nullptr, BoxAnswer(QStringLiteral("OK"), &seen));
        ShowError(&owner, QStringLiteral("Cannot read file \"a.log\": Permission denied"));
        QVERIFY(answer.Answered());
        QCOMPARE(seen.Name, QString::fromLatin1(kErrorBoxName));
        QCOMPARE(seen.Title, QStringLiteral("Velliqor"));
        QCOMPARE(seen.Text, QStringLiteral("Cannot read file \"a.log\": Permission denied"));
        QCOMPARE(seen.Icon, int(QMessageBox::Critical));
        QCOMPARE(seen.Buttons, QStringList{QStringLiteral("OK")});
    }

    // Escape, given as an empty answer, must count as No.
    void Confirm_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("expected");
        QTest::newRow("yes") << QStringLiteral("&Yes") << true;
        QTest::newRow("no") << QStringLiteral("&No") << false;
        QTest::newRow("escape") << QString() << false;
    }

    void Confirm()
    {
        QFETCH(QString, answer);
        QFETCH(bool, expected);
        QWidget owner;
        TSeenBox seen;
        TModalAnswer answerer(nullptr, BoxAnswer(answer, &seen));
        // velliqor:: is written out because the test slot is also named Confirm, and a plain call
        // would find the slot first.
        QCOMPARE(velliqor::Confirm(&owner, QStringLiteral("Remove it?")), expected);
        QVERIFY(answerer.Answered());
        QCOMPARE(seen.Name, QString::fromLatin1(kConfirmBoxName));
        QCOMPARE(seen.Title, QStringLiteral("Confirm"));
        QCOMPARE(seen.Text, QStringLiteral("Remove it?"));
        QCOMPARE(seen.Icon, int(QMessageBox::Question));
        QCOMPARE(seen.Buttons.size(), 2);
        QVERIFY(seen.Buttons.contains(QStringLiteral("&Yes")));
        QVERIFY(seen.Buttons.contains(QStringLiteral("&No")));
        // Yes is the default button, so Return on its own confirms.
        QCOMPARE(seen.DefaultButton, QStringLiteral("&Yes"));
    }
};

int RunMessageBoxTests(int argc, char** argv)
{
    TMessageBoxTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "messageboxes_test.moc"
