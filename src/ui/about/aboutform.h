#pragma once
// The about box: product name, long version, and two links (home page and
// support mail). A link click closes the box and opens its address with the
// user's default handler.

#include "ui/about/version.h"

#include <QDialog>
#include <QLabel>
#include <QString>
#include <QUrl>

#include <functional>

namespace velliqor {

// exec() results: OK and Escape give QDialog::Rejected; a link gives one of
// these, after its address has been opened.
inline constexpr int kHomePageResult = 6;
inline constexpr int kSupportMailResult = 7;

// The home page with "?prod=Velliqor&vers=" and the short version.
QUrl HomePageUrl(const TVersionRecord& version = BuildVersion());
// "mailto:" with the support address and "?subject=Velliqor".
QUrl SupportMailUrl();

// Opens an address; QDesktopServices::openUrl unless replaced. Returns the
// opener that was in place, so a test can put it back.
using TUrlOpener = std::function<void(const QUrl&)>;
TUrlOpener SetUrlOpener(TUrlOpener opener);

// A link line: underlined while the pointer is strictly inside it.
class TLinkLabel : public QLabel {
    Q_OBJECT

public:
    TLinkLabel(const QString& text, QWidget* parent);
    bool IsUnderlined() const;

signals:
    void Clicked();

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void SetUnderlined(bool on);
};

class TAboutForm : public QDialog {
    Q_OBJECT

public:
    explicit TAboutForm(QWidget* owner);
    // The box for another version than the running one.
    TAboutForm(QWidget* owner, const TVersionRecord& version);

private:
    void LabelClick(TLinkLabel* label);

    TVersionRecord version_;
    QLabel* CopyLabel;
    QLabel* NameLabel;
    QLabel* VersLabel;
    QLabel* InfoLabel;
    TLinkLabel* HomeLabel;
    TLinkLabel* MailLabel;
    QPushButton* CloseButton;
};

}  // namespace velliqor
