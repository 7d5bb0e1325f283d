#pragma once
// The dialog that edits one filter: its mode (include or exclude, none chosen
// at first), its text with the stored history, and the case box.

#include "results/view/filter.h"
#include "ui/common/editpurpose.h"

#include <QDialog>
#include <QString>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace velliqor {

inline constexpr char kFilterModeMissingMessage[] = "Please select filter mode";
inline constexpr char kFilterTextMissingMessage[] = "Please enter filter text";

class TFilterEditForm : public QDialog {
    Q_OBJECT

public:
    // Loads the history of "\Software\Velliqor\FilterText" into Edit, the
    // machine's first and then the user's. A filter to add starts in its
    // text, so that what the user types at once is its text.
    explicit TFilterEditForm(QWidget* owner, TEditPurpose purpose = TEditPurpose::Edit);
    // Saves the history under the user's key, after OK and Cancel alike.
    ~TFilterEditForm() override;

    // -1 (none chosen), 0 Include or 1 Exclude: bit 0 of the filter's flags.
    void SetModeIndex(int index);
    int ModeIndex() const;
    void SetFilterText(const QString& text);
    QString FilterText() const;  // as typed, blanks included
    void SetCaseSensitive(bool on);
    bool CaseSensitive() const;

    // Presets mode, case box and text from a filter (only bits 0 and 1 count).
    void SetFilter(const TFilter& filter);
    // The filter the dialog shows: the mode index plus 2 when case sensitive,
    // and the text as typed. Meant for after OK, when a mode is chosen.
    TFilter Filter() const;

    // OK asks for the mode first and then for a text that is not blank; an
    // accepted text joins the history.
    void done(int result) override;

private:
    QGroupBox* Mode;
    QButtonGroup* ModeButtons;
    QRadioButton* IncludeButton;
    QRadioButton* ExcludeButton;
    QLabel* EditLabel;
    QComboBox* Edit;
    QCheckBox* CaseBox;
    QPushButton* OkButton;
    QPushButton* CancelButton;
    // The bytes the dialog was preset with: kept when the text is left as it
    // was shown, so a filter that is not UTF-8 survives an edit of its mode.
    std::string presetBytes_;
    QString presetText_;
};

}  // namespace velliqor
