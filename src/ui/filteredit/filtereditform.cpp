/*
 * Edits one filter. The mode is a pair of radio buttons in an exclusive group with ids 0 for
 * Include and 1 for Exclude; the text sits in a history combo box, and case sensitivity in a check
 * box. SetFilter fills the controls, and Filter() reads them back, keeping the filter's own bytes
 * while the shown text is unchanged. done() refuses an accept with no mode or blank text, and adds
 * the text to the box's history on OK. The history is loaded in the constructor and saved in the
 * destructor under kFilterTextKey.
 */
#include "ui/filteredit/filtereditform.h"

#include "results/text/phrasetext.h"
#include "settings/combohistory.h"
#include "ui/common/historybox.h"
#include "ui/common/messageboxes.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace velliqor {

TFilterEditForm::TFilterEditForm(QWidget* owner, TEditPurpose purpose)
    : QDialog(owner),
      Mode(new QGroupBox(QStringLiteral(" &Mode "), this)),
      ModeButtons(new QButtonGroup(this)),
      IncludeButton(new QRadioButton(QStringLiteral("Include"), Mode)),
      ExcludeButton(new QRadioButton(QStringLiteral("Exclude"), Mode)),
      EditLabel(new QLabel(QStringLiteral("&Text"), this)),
      Edit(new QComboBox(this)),
      CaseBox(new QCheckBox(QStringLiteral("&Case sensitive"), this)),
      OkButton(new QPushButton(QStringLiteral("OK"), this)),
      CancelButton(new QPushButton(QStringLiteral("Cancel"), this))
{
    setObjectName(QStringLiteral("FilterEditForm"));
    setWindowTitle(purpose == TEditPurpose::Add ? QStringLiteral("Add filter") : QStringLiteral("Edit filter"));
    Mode->setObjectName(QStringLiteral("Mode"));
    IncludeButton->setObjectName(QStringLiteral("IncludeButton"));
    ExcludeButton->setObjectName(QStringLiteral("ExcludeButton"));
    EditLabel->setObjectName(QStringLiteral("EditLabel"));
    Edit->setObjectName(QStringLiteral("Edit"));
    CaseBox->setObjectName(QStringLiteral("CaseBox"));
    OkButton->setObjectName(QStringLiteral("OkButton"));
    CancelButton->setObjectName(QStringLiteral("CancelButton"));

    // These ids are what ModeIndex returns and SetModeIndex takes; checkedId gives -1 while
    // neither button is checked, as in a new dialog.
    ModeButtons->addButton(IncludeButton, 0);
    ModeButtons->addButton(ExcludeButton, 1);
    // The group's accelerator reaches the mode through its first button.
    Mode->setFocusProxy(IncludeButton);
    auto* modeLayout = new QHBoxLayout(Mode);
    modeLayout->addWidget(IncludeButton, 1);
    modeLayout->addWidget(ExcludeButton, 1);

    PrepareHistoryBox(*Edit);
    Edit->setMinimumWidth(336);
    EditLabel->setBuddy(Edit);
    OkButton->setDefault(true);
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Mode);
    layout->addSpacing(6);
    layout->addWidget(EditLabel);
    layout->addWidget(Edit);
    layout->addSpacing(6);
    layout->addWidget(CaseBox);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Tab order: mode, the buttons, case, text.
    setTabOrder(IncludeButton, OkButton);
    setTabOrder(OkButton, CancelButton);
    setTabOrder(CancelButton, CaseBox);
    setTabOrder(CaseBox, Edit);
    // An added filter starts in the text; an edited one starts on the mode.
    if (purpose == TEditPurpose::Add)
        Edit->setFocus();
    else
        IncludeButton->setFocus();

    LoadBoxHistory(kFilterTextKey, *Edit);
}

// The box's history is saved even after Cancel; only an accepted text is added to it in done().
TFilterEditForm::~TFilterEditForm() { SaveBoxHistory(kFilterTextKey, *Edit); }

void TFilterEditForm::SetModeIndex(int index)
{
    // Any other index, such as -1, clears both buttons, leaving a filter with no mode.
    if (index == 0 || index == 1) {
        ModeButtons->button(index)->setChecked(true);
        return;
    }
    // An exclusive group cannot uncheck its checked button.
    ModeButtons->setExclusive(false);
    IncludeButton->setChecked(false);
    ExcludeButton->setChecked(false);
    ModeButtons->setExclusive(true);
}

int TFilterEditForm::ModeIndex() const { return ModeButtons->checkedId(); }

void TFilterEditForm::SetFilterText(const QString& text) { Edit->setEditText(text); }

QString TFilterEditForm::FilterText() const { return Edit->currentText(); }

void TFilterEditForm::SetCaseSensitive(bool on) { CaseBox->setChecked(on); }

bool TFilterEditForm::CaseSensitive() const { return CaseBox->isChecked(); }

void TFilterEditForm::SetFilter(const TFilter& filter)
{
    // The bytes and their shown text are both kept, so Filter() can tell whether the user changed
    // the text.
    presetBytes_ = filter.Text;
    presetText_ = PhraseText(filter.Text);
    SetFilterText(presetText_);
    SetModeIndex(filter.Excludes() ? 1 : 0);
    SetCaseSensitive(filter.CaseSensitive());
}

TFilter TFilterEditForm::Filter() const
{
    TFilter filter;
    const QString text = FilterText();
    // While the text still equals the preset's shown text, the filter keeps its exact bytes, even
    // where PhraseText showed them in another form. Any edit takes the text as typed. An added
    // filter has empty preset bytes, so its text always comes from the box.
    filter.Text = (!presetBytes_.empty() && text == presetText_) ? presetBytes_ : text.toStdString();
    // Mode 1 sets the exclude flag and the check box sets case sensitivity; include with case
    // ignored gives 0.
    filter.Flags = (ModeIndex() == 1 ? kFilterExclude : 0u) | (CaseSensitive() ? kFilterCaseSensitive : 0u);
    return filter;
}

void TFilterEditForm::done(int result)
{
    if (result == QDialog::Accepted) {
        // A dialog where no mode was ever chosen has ModeIndex -1 and is refused here, with the
        // focus back on the mode group.
        if (ModeIndex() != 0 && ModeIndex() != 1) {
            ShowMessage(this, QString::fromLatin1(kFilterModeMissingMessage));
            Mode->setFocus();
            return;
        }
        // Text of blanks only counts as missing, so no filter is made from it.
        if (IsBlankText(Edit->currentText())) {
            ShowMessage(this, QString::fromLatin1(kFilterTextMissingMessage));
            Edit->setFocus();
            return;
        }
        // Only a filter that passed both checks adds its text to the history.
        AddBoxHistory(*Edit);
    }
    QDialog::done(result);
}

}  // namespace velliqor
