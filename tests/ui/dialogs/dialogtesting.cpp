/*
 * Helpers of the dialog tests. The store functions build their paths from XDG_CONFIG_HOME and the
 * first entry of XDG_CONFIG_DIRS on each call, so they follow whatever folders the environment
 * names. TModalAnswer shares a TState with a chain of single-shot timers that poll
 * QApplication::activeModalWidget(). A poll fires only while an event loop runs, such as the one
 * exec() starts, and it hands the first matching modal to the answer once. BoxAnswer, SeeBox and
 * AnswerBox answer message boxes; OpenedBy, FocusIsIn and the list helpers read what dialogs show.
 */
#include "dialogtesting.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace velliqor::test {

QString UserStoreFile() { return qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/velliqor/user.reg"); }

QString MachineStoreFile()
{
    // section takes the first of the colon-separated folders. With "a:b" the file is
    // "a/velliqor/machine.reg".
    return qEnvironmentVariable("XDG_CONFIG_DIRS").section(QLatin1Char(':'), 0, 0) +
           QStringLiteral("/velliqor/machine.reg");
}

void ClearStore()
{
    // Removing a file that is not there only returns false, so clearing an empty store does no
    // harm.
    QFile::remove(UserStoreFile());
    QFile::remove(MachineStoreFile());
}

void WriteMachineStore(const QStringList& lines)
{
    // mkpath makes the folder with its parents if needed. Truncate then replaces any earlier
    // store, and each line is written as UTF-8 with an LF after the REGEDIT4 line.
    QDir().mkpath(QFileInfo(MachineStoreFile()).path());
    QFile file(MachineStoreFile());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) qFatal("cannot write the machine store");
    file.write("REGEDIT4\n");
    for (const QString& line : lines) file.write(line.toUtf8() + '\n');
}

QString ReadUserStore()
{
    QFile file(UserStoreFile());
    // A missing or unreadable file reads as an empty string.
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}

struct TModalAnswer::TState {
    // Below is the widget that is never answered. Answered and Done are read by Answered() and by
    // later polls.
    QWidget* Below = nullptr;
    std::function<void(QWidget*)> Answer;
    bool Answered = false;
    bool Done = false;
    int TriesLeft = 1000;  // about ten seconds of polls
};

namespace {

void Poll(const std::shared_ptr<TModalAnswer::TState>& state, int delay)
{
    // The lambda holds its own shared_ptr, so the state outlives the TModalAnswer while a timer is
    // still pending.
    QTimer::singleShot(delay, [state] {
        if (state->Done) return;
        QWidget* modal = QApplication::activeModalWidget();
        // Only a visible modal other than Below is answered. Once it is answered, no further poll
        // is queued.
        if (modal != nullptr && modal != state->Below && modal->isVisible()) {
            state->Done = true;
            state->Answered = true;
            state->Answer(modal);
            return;
        }
        // The first poll runs at delay 0 and later ones every 10 ms. After the last try the chain
        // stops quietly and Answered() stays false.
        if (--state->TriesLeft > 0) Poll(state, 10);
    });
}

}  // namespace

TModalAnswer::TModalAnswer(QWidget* below, std::function<void(QWidget*)> answer) : state_(std::make_shared<TState>())
{
    state_->Below = below;
    state_->Answer = std::move(answer);
    // The poll is queued, not run, so nothing is answered until control reaches an event loop.
    Poll(state_, 0);
}

// This only marks the state done. A pending timer still fires, sees Done and returns.
TModalAnswer::~TModalAnswer() { state_->Done = true; }

bool TModalAnswer::Answered() const { return state_->Answered; }

TSeenBox SeeBox(QMessageBox& box)
{
    TSeenBox seen;
    seen.Name = box.objectName();
    seen.Title = box.windowTitle();
    seen.Text = box.text();
    seen.Icon = box.icon();
    // Buttons are listed in the order box.buttons() gives. DefaultButton stays empty when the box
    // has none.
    for (QAbstractButton* button : box.buttons()) seen.Buttons << button->text();
    if (box.defaultButton() != nullptr) seen.DefaultButton = box.defaultButton()->text();
    return seen;
}

void AnswerBox(QMessageBox& box, const QString& buttonText)
{
    if (buttonText.isEmpty()) {
        // An empty text means Escape, which leaves the choice of result to the box.
        QTest::keyClick(&box, Qt::Key_Escape);
        return;
    }
    for (QAbstractButton* button : box.buttons()) {
        if (button->text() == buttonText) {
            button->click();
            return;
        }
    }
    // An unknown answer must not leave the box open and hang the test.
    box.reject();
}

std::function<void(QWidget*)> BoxAnswer(const QString& buttonText, TSeenBox* seen)
{
    return [buttonText, seen](QWidget* widget) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (box == nullptr) {
            // Not a box: close it so the test goes on and fails on `seen`.
            if (auto* dialog = qobject_cast<QDialog*>(widget)) dialog->reject();
            return;
        }
        if (seen != nullptr) *seen = SeeBox(*box);
        AnswerBox(*box, buttonText);
    };
}

TOpenedDialog OpenedBy(QWidget* below, const std::function<void()>& press)
{
    TOpenedDialog opened;
    // The answer writes into `opened` by reference. The TModalAnswer ends with this function,
    // which stops its polls before `opened` is returned.
    const TModalAnswer answer(below, [&opened](QWidget* modal) {
        opened.Name = modal->objectName();
        opened.Title = modal->windowTitle();
        qobject_cast<QDialog*>(modal)->reject();
    });
    // press must start an event loop, as exec() does, or no poll runs and Opened stays false.
    press();
    opened.Opened = answer.Answered();
    return opened;
}

void AddAndEditRows(const QString& addTitle, const QString& editTitle)
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("title");
    QTest::newRow("add") << QStringLiteral("AddButton") << addTitle;
    QTest::newRow("edit") << QStringLiteral("EditButton") << editTitle;
}

bool FocusIsIn(const QWidget* widget)
{
    const QWidget* focus = widget->window()->focusWidget();
    // A focus proxy counts as well, as when the widget passes its focus to an inner editor.
    return focus != nullptr && (focus == widget || widget->isAncestorOf(focus) || widget->focusProxy() == focus);
}

QStringList ButtonsBesideList(const QWidget& dialog)
{
    const auto* list = dialog.findChild<QWidget*>(QStringLiteral("ListBox"));
    QList<QPushButton*> buttons = dialog.findChildren<QPushButton*>();
    // Keeps only the buttons whose left edge lies right of the list's right edge.
    buttons.removeIf([list](const QPushButton* button) { return button->x() <= list->geometry().right(); });
    // Sorted top down by y. std::sort is not stable, so buttons at the same height have no set
    // order.
    std::sort(buttons.begin(), buttons.end(),
              [](const QPushButton* a, const QPushButton* b) { return a->y() < b->y(); });
    QStringList names;
    for (const QPushButton* button : buttons) names << button->objectName();
    return names;
}

QStringList TabStopsFromList(const QWidget& dialog)
{
    auto* list = dialog.findChild<QWidget*>(QStringLiteral("ListBox"));
    list->setFocus();
    QStringList names{list->objectName()};
    // At most 20 Tab presses, so a chain that never returns to the list still ends. The list
    // itself is named once, first.
    for (int tabs = 0; tabs < 20; ++tabs) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (QApplication::focusWidget() == list) break;
        names << QApplication::focusWidget()->objectName();
    }
    return names;
}

}  // namespace velliqor::test
