#pragma once
// Helpers of the dialog tests: a private settings store, and answers to the
// modal boxes and dialogs that the code under test runs with exec().

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QMessageBox;
class QWidget;

namespace velliqor::test {

// The store files of the folders that main() set up; Clear removes both so
// that each test starts with an empty store.
QString UserStoreFile();
QString MachineStoreFile();
void ClearStore();
void WriteMachineStore(const QStringList& lines);
QString ReadUserStore();

// Calls answer(widget) once a modal widget other than `below` is active,
// checking from the event loop (so from inside the exec() under test). The
// watch ends when it has answered or when the object goes, so it never
// answers a box of a later test.
class TModalAnswer {
public:
    TModalAnswer(QWidget* below, std::function<void(QWidget*)> answer);
    ~TModalAnswer();
    TModalAnswer(const TModalAnswer&) = delete;
    TModalAnswer& operator=(const TModalAnswer&) = delete;
    bool Answered() const;

    struct TState;

private:
    std::shared_ptr<TState> state_;
};

// What a test saw of a message or confirmation box.
struct TSeenBox {
    QString Name;
    QString Title;
    QString Text;
    int Icon = -1;
    QStringList Buttons;
    QString DefaultButton;
};
TSeenBox SeeBox(QMessageBox& box);

// Presses the button with the given text ("OK", "&Yes", "&No"), or Escape
// when the text is empty.
void AnswerBox(QMessageBox& box, const QString& buttonText);

// Answers the next message box above `below` with the button, recording what
// it showed in `seen`. Anything else that turns up modal is rejected.
std::function<void(QWidget*)> BoxAnswer(const QString& buttonText, TSeenBox* seen);

// What `press` opened modal above `below`: the dialog or box that turned up,
// read and then rejected. Nothing opened: Opened false, the texts empty.
struct TOpenedDialog {
    bool Opened = false;
    QString Name;
    QString Title;
};
TOpenedDialog OpenedBy(QWidget* below, const std::function<void()>& press);

// The rows of a list dialog's test of Add... and Edit...: the column
// "button", the button's object name, and "title", that of the editor it
// opens.
void AddAndEditRows(const QString& addTitle, const QString& editTitle);

// True when the focus of the widget's window lies in `widget` or its children.
bool FocusIsIn(const QWidget* widget);

// A list dialog's widgets by object name: the buttons beside its list
// ("ListBox"), top down, and what Tab reaches from the list, in turn, until
// it comes back to it. Its window must be active.
QStringList ButtonsBesideList(const QWidget& dialog);
QStringList TabStopsFromList(const QWidget& dialog);

}  // namespace velliqor::test
