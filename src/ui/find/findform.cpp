/*
 * Builds the find dialog and keeps its text history: the constructor lays out the widgets and
 * fills Edit from storage, done checks the text before OK may close the dialog, and the destructor
 * writes the history back. The getters and setters go straight to the combo box and the check box,
 * so they hold only what the widgets show at the time of the call.
 */
#include "ui/find/findform.h"

#include "results/view/find.h"
#include "settings/combohistory.h"
#include "ui/common/historybox.h"
#include "ui/common/messageboxes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace velliqor {

TFindForm::TFindForm(QWidget* owner)
    : QDialog(owner),
      EditLabel(new QLabel(QStringLiteral("&Text to find"), this)),
      Edit(new QComboBox(this)),
      CaseBox(new QCheckBox(QStringLiteral("&Case sensitive"), this)),
      OKButton(new QPushButton(QStringLiteral("OK"), this)),
      CancelButton(new QPushButton(QStringLiteral("Cancel"), this))
{
    setObjectName(QStringLiteral("FindForm"));
    setWindowTitle(QStringLiteral("Find"));
    EditLabel->setObjectName(QStringLiteral("EditLabel"));
    Edit->setObjectName(QStringLiteral("Edit"));
    CaseBox->setObjectName(QStringLiteral("CaseBox"));
    OKButton->setObjectName(QStringLiteral("OKButton"));
    CancelButton->setObjectName(QStringLiteral("CancelButton"));

    PrepareHistoryBox(*Edit);
    Edit->setMinimumWidth(296);
    // The &T of the label moves the focus into the combo box.
    EditLabel->setBuddy(Edit);
    // Enter presses OK, which goes through accept and so through the check in done.
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(EditLabel);
    layout->addWidget(Edit);
    layout->addSpacing(6);
    layout->addWidget(CaseBox);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    // A fixed dialog border: the layout decides the size, the user cannot.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(Edit, CaseBox);
    setTabOrder(CaseBox, OKButton);
    setTabOrder(OKButton, CancelButton);
    // Typing starts in the text at once.
    Edit->setFocus();

    LoadBoxHistory(kFindTextKey, *Edit);
}

TFindForm::~TFindForm() { SaveBoxHistory(kFindTextKey, *Edit); }

void TFindForm::SetFindText(const QString& text) { Edit->setEditText(text); }

QString TFindForm::FindText() const { return Edit->currentText(); }

void TFindForm::SetCaseSensitive(bool on) { CaseBox->setChecked(on); }

bool TFindForm::CaseSensitive() const { return CaseBox->isChecked(); }

// Cancel skips the check; a refused OK returns before QDialog::done, so exec() keeps running with
// the focus back in the text.
void TFindForm::done(int result)
{
    if (result == QDialog::Accepted) {
        if (!IsFindTextAcceptable(Edit->currentText())) {
            ShowMessage(this, QString::fromLatin1(kFindTextMissingMessage));
            Edit->setFocus();
            return;
        }
        // Added before the dialog closes, so the destructor's save holds it.
        AddBoxHistory(*Edit);
    }
    QDialog::done(result);
}

}  // namespace velliqor
