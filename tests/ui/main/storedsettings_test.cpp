// The window and its stored settings over several starts: of two windows on
// one store, the one closed last keeps what the other changed; warnings about
// the store are noted in the status bar; a window size out of range is shown
// fitted but stays stored as it was until the user changes it, column widths
// out of range are mended in the store too; a store that cannot be written is
// named in a message at the close; loads read with the stored engines.

#include "support/formtesting.h"
#include "ui/filter/filterform.h"
#include "ui/main/mainform.h"
#include "ui/main/resultsmodel.h"

#include "settings/mainsettings.h"
#include "settings/screenfit.h"
#include "support/testfiles.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <functional>
#include <memory>
#include <vector>

using namespace velliqor;

namespace {

const QByteArray kStoreHead = "REGEDIT4\n"
                              "\n"
                              "[HKEY_CURRENT_USER\\Software\\Velliqor]\n";

// Every value present, so that a close writes only what it changed.
const QByteArray kCompleteStore = kStoreHead + "\"Top\"=dword:00000000\n"
                                               "\"Left\"=dword:00000000\n"
                                               "\"Width\"=dword:00000250\n"
                                               "\"Height\"=dword:00000162\n"
                                               "\"Widths\"=\"50 300 50 50 70\"\n"
                                               "\"Sorting\"=dword:00000004\n"
                                               "\"Hidding\"=dword:00000000\n"
                                               "\"Percent\"=dword:00000000\n"
                                               "\"FindFlag\"=dword:00000000\n"
                                               "\"TabDelim\"=dword:00000000\n"
                                               "\"LastFolder\"=\"\"\n"
                                               "\n"
                                               "[HKEY_CURRENT_USER\\Software\\Velliqor\\Filters\\.Default]\n"
                                               "\"0\"=\"0,car\"\n"
                                               "\"1\"=\"1,spam\"\n";

void ClickColumn(TMainForm& form, int column)
{
    QHeaderView* header = form.ListView()->horizontalHeader();
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

// Deletes the filter of that row through the filter dialog, answering Yes.
bool DeleteFilter(TMainForm& form, int row)
{
    test::TDialogSteps script({
        {&TFilterForm::staticMetaObject,
         [row](QWidget* dialog) {
             dialog->findChild<QListWidget*>(QStringLiteral("ListBox"))->setCurrentRow(row);
             QMetaObject::invokeMethod(dialog->findChild<QAction*>(QStringLiteral("DelAction")), &QAction::trigger,
                                       Qt::QueuedConnection);
         }},
        {&QMessageBox::staticMetaObject,
         [](QWidget* box) { static_cast<QMessageBox*>(box)->defaultButton()->click(); }},
        {&TFilterForm::staticMetaObject,
         [](QWidget* dialog) { dialog->findChild<QPushButton*>(QStringLiteral("OKButton"))->click(); }},
    });
    form.Action(TMainAction::Filter)->trigger();
    return script.Done();
}

struct TStored {
    TMainSettings Settings;
    TStoredFilters Filters;
};

TStored ReadStored()
{
    TStored stored;
    LoadMainWindowSettings(stored.Settings, stored.Filters);
    return stored;
}

}  // namespace

class TStoredSettingsTest : public test::TWindowTestCase {
    Q_OBJECT

private:
    bool WriteStore(const QByteArray& text) const
    {
        const QString folder = config_->FilePath(QStringLiteral("user/velliqor"));
        QFile file(folder + QStringLiteral("/user.reg"));
        return QDir().mkpath(folder) && file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
    }

    // A table, so that the view commands are enabled.
    void LoadSomething(TMainForm& form) const
    {
        const QString log = QString::fromStdString(
            logs_->Write("access.log", test::LogLine("https://www.google.com/search?q=red+shoes")));
        form.SetFileChooser([log](QWidget*) { return QStringList{log}; });
        form.Action(TMainAction::Open)->trigger();
        QTRY_VERIFY(!form.Loading());
    }

private slots:
    void lastClosedWindowKeepsTheOthersChanges_data()
    {
        QTest::addColumn<bool>("lastChangesPercent");
        QTest::newRow("last changed nothing") << false;
        QTest::newRow("last changed Percent") << true;
    }

    void lastClosedWindowKeepsTheOthersChanges()
    {
        QFETCH(bool, lastChangesPercent);
        QVERIFY(WriteStore(kCompleteStore));
        auto first = std::make_unique<TMainForm>();
        auto last = std::make_unique<TMainForm>();
        first->show();
        last->show();
        QVERIFY(QTest::qWaitForWindowExposed(first.get()));
        QVERIFY(QTest::qWaitForWindowExposed(last.get()));

        ClickColumn(*first, 2);
        QCOMPARE(SortCodeOf(first->View().Order), 2);
        QVERIFY(DeleteFilter(*first, 1));
        first.reset();
        QCOMPARE(ReadStored().Settings.SortCode, 2);

        if (lastChangesPercent) {
            LoadSomething(*last);
            last->UpdateActions();
            last->Action(TMainAction::Perc)->trigger();
            QVERIFY(last->View().ShowPercent);
        }
        last.reset();

        const TStored stored = ReadStored();
        QCOMPARE(stored.Settings.SortCode, 2);
        QVERIFY(stored.Filters == (TStoredFilters{{"car", 0}}));
        QCOMPARE(stored.Settings.ShowPercent, lastChangesPercent);
    }

    void storeWarningsAreNotedAtStart_data()
    {
        QTest::addColumn<QByteArray>("store");
        QTest::addColumn<QStringList>("named");
        QTest::newRow("clean") << kCompleteStore << QStringList();
        QTest::newRow("one of the wrong type") << kStoreHead + "\"Width\"=\"abc\"\n" << QStringList{"\"Width\""};
        QTest::newRow("two of the wrong type") << kStoreHead + "\"Width\"=\"abc\"\n\"Sorting\"=\"1\"\n"
                                               << QStringList{"\"Width\"", "\"Sorting\""};
    }

    void storeWarningsAreNotedAtStart()
    {
        QFETCH(QByteArray, store);
        QFETCH(QStringList, named);
        QVERIFY(WriteStore(store));
        TMainForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        if (named.isEmpty()) QCOMPARE(form.StatusText(), QString());
        for (const QString& name : named) QVERIFY2(form.StatusText().contains(name), qPrintable(form.StatusText()));
    }

    // A load reads with the stored engines; a row that cannot be read is
    // noted at the start and costs no other.
    void loadsWithTheStoredEngines()
    {
        QVERIFY(WriteStore("REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Velliqor\\Engines]\n"
                           "\"0\"=\"Google;google.;q=;start=;offset;10;off\"\n"
                           "\"1\"=\"Broken;shop.example;q;;offset;10\"\n"
                           "\"2\"=\"Shop;shop.example/search;q=;page=;page1;20;on\"\n"));
        TMainForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QVERIFY2(form.StatusText().contains(QStringLiteral("\"1\"")), qPrintable(form.StatusText()));

        const QString log = QString::fromStdString(
            logs_->Write("access.log", test::LogLine("https://www.google.com/search?q=red+shoes") +
                                           test::LogLine("https://shop.example/search?q=blue+hat&page=3")));
        form.SetFileChooser([log](QWidget*) { return QStringList{log}; });
        form.Action(TMainAction::Open)->trigger();
        QTRY_VERIFY(!form.Loading());
        QCOMPARE(form.Model()->rowCount(), 1);
        QCOMPARE(form.Model()->index(0, 1).data().toString(), QStringLiteral("blue hat"));
        QCOMPARE(form.Model()->index(0, 3).data().toString(), QStringLiteral("40"));
    }

    // The stored size is the outer one, frame included, as the stored place
    // is: the window takes it as its outer size, cannot be made smaller than
    // 300 x 250 outside, and stores its outer size when the user changes it.
    void storedSizeIsTheOuterOne()
    {
        QByteArray store = kCompleteStore;
        store.replace("\"Width\"=dword:00000250", "\"Width\"=dword:00000280");
        store.replace("\"Height\"=dword:00000162", "\"Height\"=dword:000001a4");
        QVERIFY(WriteStore(store));
        QMargins frame;
        {
            TMainForm form;
            form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            frame = form.windowHandle()->frameMargins();
            QVERIFY(!frame.isNull());  // the premise: the platform frames its windows
            QTRY_COMPARE(form.frameGeometry().size(), QSize(640, 420));
            QCOMPARE(form.size(), QSize(640, 420).shrunkBy(frame));
            QCOMPARE(form.minimumSize().grownBy(frame), QSize(300, 250));
            form.resize(500, 300);
        }
        const TMainSettings stored = ReadStored().Settings;
        QCOMPARE(stored.Width, 500 + frame.left() + frame.right());
        QCOMPARE(stored.Height, 300 + frame.top() + frame.bottom());
    }

    void sizesOutOfRangeAreShownFittedAndStayStored_data()
    {
        QTest::addColumn<bool>("userResizes");
        QTest::newRow("untouched") << false;
        QTest::newRow("user resizes") << true;
    }

    void sizesOutOfRangeAreShownFittedAndStayStored()
    {
        QFETCH(bool, userResizes);
        QMargins frame;
        QByteArray store = kCompleteStore;
        store.replace("\"Width\"=dword:00000250", "\"Width\"=dword:000186a0");
        store.replace("\"Height\"=dword:00000162", "\"Height\"=dword:000186a0");
        store.replace("\"Widths\"=\"50 300 50 50 70\"", "\"Widths\"=\"0 300 -5 2 70\"");
        QVERIFY(WriteStore(store));
        {
            TMainForm form;
            form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            QCOMPARE(form.frameGeometry().size(), form.screen()->availableGeometry().size());
            QHeaderView* header = form.ListView()->horizontalHeader();
            const int shown[] = {kMinColumnWidth, 300, kMinColumnWidth, kMinColumnWidth, 70};
            for (int column = 0; column < 5; ++column) QCOMPARE(header->sectionSize(column), shown[column]);
            if (userResizes) {
                header->resizeSection(1, 120);
                form.resize(500, 300);
            }
            frame = form.windowHandle()->frameMargins();
        }
        const TMainSettings stored = ReadStored().Settings;
        if (userResizes) {
            QVERIFY(stored.ColumnWidths == (std::vector<std::int32_t>{8, 120, 8, 8, 70}));
            QCOMPARE(stored.Width, 500 + frame.left() + frame.right());
            QCOMPARE(stored.Height, 300 + frame.top() + frame.bottom());
        } else {
            QVERIFY(stored.ColumnWidths == (std::vector<std::int32_t>{8, 300, 8, 8, 70}));
            QCOMPARE(stored.Width, 100000);
            QCOMPARE(stored.Height, 100000);
        }
    }

    // With the chart pane shown, the window's least size is larger: a stored
    // 300 x 250 is shown at it, and stays stored while the user leaves it.
    void sizeBelowThePanesRoomIsShownAtTheLeastAndStaysStored()
    {
        QByteArray store = kCompleteStore;
        store.replace("\"Width\"=dword:00000250", "\"Width\"=dword:0000012c\n\"Chart\"=dword:00000001");
        store.replace("\"Height\"=dword:00000162", "\"Height\"=dword:000000fa");
        QVERIFY(WriteStore(store));
        {
            TMainForm form;
            form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            QVERIFY(form.Action(TMainAction::Chart)->isChecked());
            const QSize least = form.minimumSize().grownBy(form.windowHandle()->frameMargins());
            QVERIFY(least.width() > 300 && least.height() > 250);
            QTRY_COMPARE(form.frameGeometry().size(), least);
        }
        const TMainSettings stored = ReadStored().Settings;
        QCOMPARE(stored.Width, 300);
        QCOMPARE(stored.Height, 250);
    }

    // A stored column width out of range, negative or huge, is shown within
    // kMinColumnWidth..kMaxColumnWidth and never written back as it was read:
    // the close stores the width shown.
    void columnWidthsOutOfRangeAreMended_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QList<int>>("shown");
        QTest::newRow("negative and huge")
            << QByteArray("-5 99999999 0 0 0") << QList<int>{8, kMaxColumnWidth, 8, 8, 8};
        QTest::newRow("too narrow") << QByteArray("0 300 -5 2 70") << QList<int>{8, 300, 8, 8, 70};
        QTest::newRow("the 32-bit ends") << QByteArray("2147483647 -2147483648 50 50 70")
                                         << QList<int>{kMaxColumnWidth, 8, 50, 50, 70};
        QTest::newRow("at the ends of the range")
            << QByteArray("8 10000 51 52 53") << QList<int>{8, kMaxColumnWidth, 51, 52, 53};
    }

    void columnWidthsOutOfRangeAreMended()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QList<int>, shown);
        QByteArray store = kCompleteStore;
        store.replace("\"Widths\"=\"50 300 50 50 70\"", "\"Widths\"=\"" + stored + "\"");
        QVERIFY(WriteStore(store));
        {
            TMainForm form;
            form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            QHeaderView* header = form.ListView()->horizontalHeader();
            for (int column = 0; column < 5; ++column) QCOMPARE(header->sectionSize(column), shown[column]);
            // Dragging stays in the same range.
            header->resizeSection(0, kMaxColumnWidth + 500);
            QCOMPARE(header->sectionSize(0), kMaxColumnWidth);
            header->resizeSection(0, shown[0]);
            form.close();
        }
        const TMainSettings read = ReadStored().Settings;
        QCOMPARE(QList<int>(read.ColumnWidths.begin(), read.ColumnWidths.end()), shown);
    }

    // A store that cannot be written costs every change: the close says so in
    // a message naming the store and the reason, since a window started from
    // a menu has no standard error to read. A writable store says nothing
    // (so does a store made read-only on purpose, see readonlystore_test).
    void unwritableStoreIsNamedAtTheClose_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("named");
        QTest::newRow("writable") << "writable" << QStringList();
        QTest::newRow("XDG_CONFIG_HOME is a file")
            << "file" << QStringList{"/blocker/velliqor/user.reg", "cannot be created (Not a directory)"};
        QTest::newRow("HOME unset") << "no home" << QStringList{"neither XDG_CONFIG_HOME nor HOME"};
        QTest::newRow("the store is a folder")
            << "folder" << QStringList{"/user/velliqor/user.reg", "cannot be read (not a regular file)"};
    }

    void unwritableStoreIsNamedAtTheClose()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, named);
        const QByteArray home = qgetenv("HOME");
        const QByteArray configHome = qgetenv("XDG_CONFIG_HOME");
        const auto restore = qScopeGuard([&] {
            qputenv("HOME", home);
            qputenv("XDG_CONFIG_HOME", configHome);
        });
        if (kind == QLatin1String("file")) {
            const QString blocker = config_->FilePath(QStringLiteral("blocker"));
            QFile file(blocker);
            QVERIFY(file.open(QIODevice::WriteOnly));
            qputenv("XDG_CONFIG_HOME", QFile::encodeName(blocker));
        } else if (kind == QLatin1String("no home")) {
            qunsetenv("HOME");
            qunsetenv("XDG_CONFIG_HOME");
        } else if (kind == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(config_->FilePath(QStringLiteral("user/velliqor/user.reg"))));
        }
        test::TModalCloser closer;
        {
            TMainForm form;
            form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            form.ListView()->horizontalHeader()->resizeSection(1, 123);  // a change to store
            form.close();
            QVERIFY(!form.isVisible());
        }
        QCOMPARE(closer.Closed, !named.isEmpty());
        for (const QString& text : named) QVERIFY2(closer.Text.contains(text), qPrintable(closer.Text));
        if (!named.isEmpty())
            QVERIFY2(closer.Text.startsWith(QStringLiteral("The settings were not saved:")), qPrintable(closer.Text));
    }
};

QTEST_MAIN(TStoredSettingsTest)

#include "storedsettings_test.moc"
