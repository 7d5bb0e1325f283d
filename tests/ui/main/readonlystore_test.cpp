// The window over a settings folder it may read but not write: it starts
// with the stored settings, runs and closes without a message box, and the
// folder is left exactly as it was. Run as root, the tests drop to the
// unprivileged "nobody" first, since root writes into read-only folders.

#include "ui/main/mainform.h"
#include "unprivileged.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QMessageBox>
#include <QScopeGuard>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

using namespace velliqor;

namespace {

const QByteArray kStored = "REGEDIT4\n"
                           "\n"
                           "[HKEY_CURRENT_USER\\Software\\Velliqor]\n"
                           "\"Width\"=dword:00000280\n"
                           "\"Height\"=dword:000001a4\n"
                           "\"Widths\"=\"60 250 55 65 80\"\n"
                           "\"Sorting\"=dword:00000001\n"
                           "\n"
                           "[HKEY_CURRENT_USER\\Software\\Velliqor\\Filters\\.Default]\n"
                           "\"0\"=\"0,car\"\n";

// Closes and records every message box that opens while it lives, so that a
// box fails the test instead of waiting for a click forever.
class TBoxWatch {
public:
    TBoxWatch()
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(widget);
                if (box && box->isVisible()) {
                    Texts << box->text();
                    box->reject();
                }
            }
        });
        timer_.start(10);
    }
    QStringList Texts;

private:
    QTimer timer_;
};

}  // namespace

class TReadOnlyStoreTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QApplication::setApplicationName(QStringLiteral("Velliqor")); }

    void startsAndEndsWithoutABoxOrAChange()
    {
        QTemporaryDir config;
        QVERIFY(config.isValid());
        const QString folder = config.filePath(QStringLiteral("user/velliqor"));
        QVERIFY(QDir().mkpath(folder));
        const QString file = folder + QStringLiteral("/user.reg");
        {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            QCOMPARE(out.write(kStored), kStored.size());
        }
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0555) == 0);
        // Writable again on every way out, so that the folder can be removed.
        const auto restore = qScopeGuard([&] { ::chmod(QFile::encodeName(folder).constData(), 0755); });
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.filePath(QStringLiteral("user"))));
        qputenv("XDG_CONFIG_DIRS", QFile::encodeName(config.filePath(QStringLiteral("machine"))));
        // The premise: this process cannot write there.
        QVERIFY(::access(QFile::encodeName(folder).constData(), W_OK) != 0);

        TBoxWatch boxes;
        {
            TMainForm form;
            form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            QCOMPARE(SortCodeOf(form.View().Order), 1);
            QCOMPARE(form.frameGeometry().size(), QSize(640, 420));
            QCOMPARE(form.ListView()->horizontalHeader()->sectionSize(1), 250);
            // Changes that a writable folder would store at the end.
            form.Action(TMainAction::ByHit)->trigger();
            form.Action(TMainAction::Perc)->trigger();
            form.resize(500, 300);
            QTest::qWait(50);
            form.close();
        }
        QTest::qWait(50);
        QCOMPARE(boxes.Texts, QStringList());

        QFile in(file);
        QVERIFY(in.open(QIODevice::ReadOnly));
        QCOMPARE(in.readAll(), kStored);
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{QStringLiteral("user.reg")});
    }
};

namespace {

int RunTests(int argc, char** argv)
{
    QApplication app(argc, argv);
    TReadOnlyStoreTest test;
    return QTest::qExec(&test, argc, argv);
}

}  // namespace

int main(int argc, char** argv)
{
    return test::RunUnprivileged([&] { return RunTests(argc, argv); });
}

#include "readonlystore_test.moc"
