#pragma once
// The dialog that edits one engine row: its name, host text, whether it is
// the site's own search, phrase keys, position key, what the position
// counts, the page size and the fallback charset, with an example
// address and what the row reads from it, worked out as the user types. A
// new row may start from the search of a platform that sites run.

#include "engine/referrers/searchengines.h"
#include "ui/common/editpurpose.h"

#include <QDialog>

#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace velliqor {

class TEngineEditForm : public QDialog {
    Q_OBJECT

public:
    // `others`: the table's other rows, whose names the row may not take.
    // Adding, the dialog offers to start from a platform's row.
    TEngineEditForm(QWidget* owner, std::vector<TSearchEngine> others, TEditPurpose purpose = TEditPurpose::Edit);
    ~TEngineEditForm() override;

    // Fills the fields from the row and the example address from them.
    void SetRow(const TSearchEngine& row);
    // The row the fields describe, blanks around the texts and keys dropped;
    // what no field shows (on or off) as SetRow gave it.
    TSearchEngine Row() const;

    // OK refuses a row that breaks a rule of the rows, or takes another
    // row's name, saying which.
    void done(int result) override;

private:
    // The example follows the fields until the user types in it.
    void RowChanged();
    void ShowResult();

    // Fills the fields from the row the Start from box chose.
    void StartFrom(int choice);

    std::vector<TSearchEngine> others_;
    TSearchEngine row_;
    bool exampleTyped_ = false;
    QComboBox* StartBox = nullptr;  // adding only: an empty row, then each platform
    QLineEdit* NameEdit;
    QLineEdit* HostEdit;
    QCheckBox* SiteBox;
    QComboBox* KeysBox;
    QLineEdit* PosKeyEdit;
    QComboBox* MeaningBox;
    QSpinBox* SizeBox;
    QComboBox* CharsetBox;
    QLineEdit* ExampleEdit;
    QLabel* ResultLabel;
    QPushButton* OkButton;
    QPushButton* CancelButton;
};

}  // namespace velliqor
