/*
 * Shows modal message boxes in plain text: a message or error box with one OK button, titled with
 * the application's name, and a yes-or-no confirmation.
 */
#include "ui/common/messageboxes.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace velliqor {

namespace {

void ShowBox(QWidget* parent, QMessageBox::Icon icon, const char* name, const QString& text)
{
    QMessageBox box(icon, QApplication::applicationName(), text, QMessageBox::Ok, parent);
    box.setObjectName(QString::fromLatin1(name));
    // A file name or a phrase in the text is no markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

}  // namespace

void ShowMessage(QWidget* parent, const QString& text) { ShowBox(parent, QMessageBox::NoIcon, kMessageBoxName, text); }

void ShowError(QWidget* parent, const QString& text) { ShowBox(parent, QMessageBox::Critical, kErrorBoxName, text); }

bool Confirm(QWidget* parent, const QString& text)
{
    QMessageBox box(QMessageBox::Question, QString::fromLatin1(kConfirmTitle), text, QMessageBox::NoButton, parent);
    box.setObjectName(QString::fromLatin1(kConfirmBoxName));
    box.setTextFormat(Qt::PlainText);
    QPushButton* yes = box.addButton(QStringLiteral("&Yes"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("&No"), QMessageBox::NoRole);
    // Enter gives Yes, while Escape or closing the box counts as No, so Confirm returns true only
    // when Yes was clicked.
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

}  // namespace velliqor
