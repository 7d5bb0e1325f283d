#pragma once
// The standard boxes of the program. All are real QMessageBox objects run
// with exec(), so a test finds them as QApplication::activeModalWidget().

#include <QString>

class QWidget;

namespace velliqor {

inline constexpr char kMessageBoxName[] = "MessageBox";
inline constexpr char kErrorBoxName[] = "ErrorBox";
inline constexpr char kConfirmBoxName[] = "ConfirmBox";
inline constexpr char kConfirmTitle[] = "Confirm";

// Information and validation messages: no icon, the application name as the
// title, one OK button.
void ShowMessage(QWidget* parent, const QString& text);

// A load or a command that failed: as ShowMessage, with the error icon.
void ShowError(QWidget* parent, const QString& text);

// Asks before a destructive edit: question icon, title "Confirm", "&Yes" and
// "&No", Yes the default and Escape answering No. True only on Yes.
bool Confirm(QWidget* parent, const QString& text);

}  // namespace velliqor
