#pragma once
// The find dialog: a text with its stored history and the case box. The
// caller presets both, runs exec() and reads them back after OK.

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace velliqor {

class TFindForm : public QDialog {
    Q_OBJECT

public:
    // Loads the history of "\Software\Velliqor\FindText" into Edit, the
    // machine's first and then the user's.
    explicit TFindForm(QWidget* owner);
    // Saves the history under the user's key, after OK and Cancel alike.
    ~TFindForm() override;

    void SetFindText(const QString& text);
    QString FindText() const;  // as typed, blanks included
    void SetCaseSensitive(bool on);
    bool CaseSensitive() const;

    // OK refuses a blank text with the plain message box and keeps the
    // dialog open; an accepted text joins the history.
    void done(int result) override;

private:
    QLabel* EditLabel;
    QComboBox* Edit;
    QCheckBox* CaseBox;
    QPushButton* OKButton;
    QPushButton* CancelButton;
};

}  // namespace velliqor
