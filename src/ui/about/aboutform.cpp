/*
 * Builds the about dialog and its clickable link labels, and forms the home page and support mail
 * addresses from build-time macros. The OK button rejects the dialog. A link label emits Clicked
 * on a left-button release inside it; the dialog then closes with that link's result code and
 * hands the address to the process-wide opener, which tests can swap through SetUrlOpener. Link
 * labels follow the pointer and are underlined only while it is strictly inside them.
 */
#include "ui/about/aboutform.h"

#include <QDesktopServices>
#include <QFont>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

#ifndef VELLIQOR_HOME_PAGE
#error "VELLIQOR_HOME_PAGE comes from the build"
#endif
#ifndef VELLIQOR_SUPPORT_MAIL
#error "VELLIQOR_SUPPORT_MAIL comes from the build"
#endif

namespace velliqor {

namespace {

// A function-local static, so the default opener exists on first use and SetUrlOpener replaces it
// for every later click.
TUrlOpener& UrlOpener()
{
    static TUrlOpener opener = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    return opener;
}

// Creates a label owned by `parent`, sets its text colour through the palette's WindowText role,
// and returns it for the caller's layout.
QLabel* ColouredLabel(const QString& text, const QColor& colour, const QString& name, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

const QColor kTitleColour(0x33, 0x66, 0x99);
const QColor kInfoColour(0x00, 0x80, 0x00);
const QColor kLinkColour(0xE6, 0xB2, 0x4C);

}  // namespace

QUrl HomePageUrl(const TVersionRecord& version)
{
    // Only the short version goes into the query: version 1.0.3 as a pre-release gives the home
    // page followed by ?prod=Velliqor&vers=1.0.3b.
    return QUrl(QStringLiteral(VELLIQOR_HOME_PAGE "?prod=Velliqor&vers=") + GetVersionString(true, version));
}

QUrl SupportMailUrl() { return QUrl(QStringLiteral("mailto:" VELLIQOR_SUPPORT_MAIL "?subject=Velliqor")); }

// std::exchange installs the new opener and hands back the old one, so a caller can restore it by
// calling again with the returned value.
TUrlOpener SetUrlOpener(TUrlOpener opener) { return std::exchange(UrlOpener(), std::move(opener)); }

TLinkLabel::TLinkLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    // Mouse tracking makes move events arrive without a button held, which the underline needs.
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
}

bool TLinkLabel::IsUnderlined() const { return font().underline(); }

void TLinkLabel::SetUnderlined(bool on)
{
    // An unchanged state returns early, so the font is not reset on every mouse move.
    if (font().underline() == on) return;
    QFont f = font();
    f.setUnderline(on);
    setFont(f);
}

void TLinkLabel::mouseMoveEvent(QMouseEvent* event)
{
    // Strictly inside: the first column and row count as outside.
    const QPoint p = event->position().toPoint();
    SetUnderlined(p.x() > 0 && p.x() < width() && p.y() > 0 && p.y() < height());
    QLabel::mouseMoveEvent(event);
}

void TLinkLabel::leaveEvent(QEvent* event)
{
    SetUnderlined(false);
    QLabel::leaveEvent(event);
}

void TLinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    // The base handler runs first; only a left-button release still inside the label counts as a
    // click, so dragging out cancels it.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) return;
    SetUnderlined(false);
    emit Clicked();
}

TAboutForm::TAboutForm(QWidget* owner) : TAboutForm(owner, BuildVersion()) {}

TAboutForm::TAboutForm(QWidget* owner, const TVersionRecord& version)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      version_(version),
      CopyLabel(
          ColouredLabel(QStringLiteral("The Velliqor developers"), kTitleColour, QStringLiteral("CopyLabel"), this)),
      NameLabel(ColouredLabel(QStringLiteral("Velliqor"), kTitleColour, QStringLiteral("NameLabel"), this)),
      VersLabel(ColouredLabel(GetVersionString(false, version), kTitleColour, QStringLiteral("VersLabel"), this)),
      InfoLabel(ColouredLabel(QStringLiteral("Search phrases and result positions\nfrom your web-server access logs"),
                              kInfoColour, QStringLiteral("InfoLabel"), this)),
      HomeLabel(new TLinkLabel(QStringLiteral("Homepage: ") + QUrl(QStringLiteral(VELLIQOR_HOME_PAGE)).host(), this)),
      MailLabel(new TLinkLabel(QStringLiteral("Support: " VELLIQOR_SUPPORT_MAIL), this)),
      CloseButton(new QPushButton(QStringLiteral("OK"), this))
{
    setObjectName(QStringLiteral("AboutForm"));
    setWindowTitle(QStringLiteral("About..."));
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    HomeLabel->setObjectName(QStringLiteral("HomeLabel"));
    MailLabel->setObjectName(QStringLiteral("MailLabel"));
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    // The two link labels get the link colour here because ColouredLabel only creates plain
    // QLabels.
    for (QLabel* link : {static_cast<QLabel*>(HomeLabel), static_cast<QLabel*>(MailLabel)}) {
        QPalette palette = link->palette();
        palette.setColor(QPalette::WindowText, kLinkColour);
        link->setPalette(palette);
    }
    for (QLabel* label : {CopyLabel, NameLabel, VersLabel, InfoLabel}) label->setAlignment(Qt::AlignCenter);
    QFont nameFont = NameLabel->font();
    nameFont.setFamily(QStringLiteral("Arial"));
    nameFont.setPixelSize(27);
    nameFont.setBold(true);
    NameLabel->setFont(nameFont);

    // The box's only button closes it without opening anything; so does Escape.
    CloseButton->setDefault(true);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(HomeLabel, &TLinkLabel::Clicked, this, [this] { LabelClick(HomeLabel); });
    connect(MailLabel, &TLinkLabel::Clicked, this, [this] { LabelClick(MailLabel); });

    auto* links = new QVBoxLayout;
    links->setSpacing(0);
    links->addWidget(HomeLabel);
    links->addWidget(MailLabel);
    auto* bottom = new QHBoxLayout;
    bottom->addLayout(links);
    bottom->addStretch(1);
    bottom->addWidget(CloseButton, 0, Qt::AlignBottom);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(CopyLabel);
    layout->addWidget(NameLabel);
    layout->addWidget(VersLabel);
    layout->addSpacing(6);
    layout->addWidget(InfoLabel, 1);
    layout->addLayout(bottom);
    setMinimumWidth(312);
    // The fixed-size constraint pins the dialog to its layout's size hint, so the user cannot
    // resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TAboutForm::LabelClick(TLinkLabel* label)
{
    const bool home = label == HomeLabel;
    // done() records the result and hides the box before the opener runs; exec() returns
    // kHomePageResult or kSupportMailResult once control gets back to its loop.
    done(home ? kHomePageResult : kSupportMailResult);
    UrlOpener()(home ? HomePageUrl(version_) : SupportMailUrl());
}

}  // namespace velliqor
