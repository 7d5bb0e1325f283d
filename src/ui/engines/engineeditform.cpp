/*
 * Edits one search engine row. Every field feeds Row(), which starts from the row SetRow last
 * stored in row_ and lays each field over it. A change to a field that shapes the address calls
 * RowChanged; unless the user typed an example, it rebuilds the example address from Row(), then
 * ShowResult reads that address with the row and shows what it gives. A charset change only reruns
 * ShowResult. When adding, the Start from box refills everything through SetRow. done() checks the
 * row, then its charset, then the table of the others plus this row, before OK may close.
 */
#include "ui/engines/engineeditform.h"

#include "engine/referrers/engineexample.h"
#include "engine/referrers/enginerow.h"
#include "engine/sitesearch/platforms.h"
#include "results/text/enginetexts.h"
#include "results/text/phrasetext.h"
#include "results/text/sitesearchtext.h"
#include "ui/common/messageboxes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace velliqor {

namespace {

// Blanks go at both ends: "  shop " gives "shop", and a field of blanks gives an empty string.
std::string FieldText(const QLineEdit* edit) { return edit->text().trimmed().toStdString(); }

}  // namespace

TEngineEditForm::TEngineEditForm(QWidget* owner, std::vector<TSearchEngine> others, TEditPurpose purpose)
    : QDialog(owner),
      others_(std::move(others)),
      NameEdit(new QLineEdit(this)),
      HostEdit(new QLineEdit(this)),
      SiteBox(new QCheckBox(QStringLiteral("&This site's own search"), this)),
      KeysBox(new QComboBox(this)),
      PosKeyEdit(new QLineEdit(this)),
      MeaningBox(new QComboBox(this)),
      SizeBox(new QSpinBox(this)),
      CharsetBox(new QComboBox(this)),
      ExampleEdit(new QLineEdit(this)),
      ResultLabel(new QLabel(this)),
      OkButton(new QPushButton(QStringLiteral("OK"), this)),
      CancelButton(new QPushButton(QStringLiteral("Cancel"), this))
{
    setObjectName(QStringLiteral("EngineEditForm"));
    setWindowTitle(purpose == TEditPurpose::Add ? QStringLiteral("Add engine") : QStringLiteral("Edit engine"));
    NameEdit->setObjectName(QStringLiteral("NameEdit"));
    HostEdit->setObjectName(QStringLiteral("HostEdit"));
    SiteBox->setObjectName(QStringLiteral("SiteBox"));
    KeysBox->setObjectName(QStringLiteral("KeysBox"));
    PosKeyEdit->setObjectName(QStringLiteral("PosKeyEdit"));
    MeaningBox->setObjectName(QStringLiteral("MeaningBox"));
    SizeBox->setObjectName(QStringLiteral("SizeBox"));
    CharsetBox->setObjectName(QStringLiteral("CharsetBox"));
    ExampleEdit->setObjectName(QStringLiteral("ExampleEdit"));
    ResultLabel->setObjectName(QStringLiteral("ResultLabel"));
    OkButton->setObjectName(QStringLiteral("OkButton"));
    CancelButton->setObjectName(QStringLiteral("CancelButton"));

    // The keys are typed; the drop-down offers those of a site's own search.
    KeysBox->setEditable(true);
    // NoInsert keeps Enter from adding the typed keys to the drop-down; without a completer,
    // typing is not filled in from the offered keys.
    KeysBox->setInsertPolicy(QComboBox::NoInsert);
    KeysBox->setCompleter(nullptr);
    QStringList siteKeys;
    for (const std::string_view key : kSiteSearchKeys)
        siteKeys << QString::fromLatin1(key.data(), static_cast<qsizetype>(key.size()));
    // The first item is every site key joined by ", ", so one pick sets the whole list; each key
    // then follows on its own.
    KeysBox->addItem(siteKeys.join(QStringLiteral(", ")));
    KeysBox->addItems(siteKeys);
    // No offered item stands as the current one; SetRow below puts the row's keys in the edit
    // text.
    KeysBox->setCurrentIndex(-1);
    PosKeyEdit->setPlaceholderText(QStringLiteral("none"));
    // The items follow kPositionMeanings in order, so a box index is an index into that array in
    // both SetRow and Row.
    for (const TPositionMeaning meaning : kPositionMeanings) MeaningBox->addItem(MeaningCaption(meaning));
    // QSpinBox clamps any value to this range, so SetRow with a page size outside it shows the
    // nearest bound, and Row() then returns that bound.
    SizeBox->setRange(kMinPageSize, kMaxPageSize);
    CharsetBox->setEditable(true);
    CharsetBox->setInsertPolicy(QComboBox::NoInsert);
    // Only the offered charsets are listed, but any text may be typed; done() rejects one that
    // UnknownCharsetFault flags.
    for (const std::string_view charset : kOfferedCharsets) CharsetBox->addItem(CharsetFieldText(charset));
    ExampleEdit->setMinimumWidth(360);
    // Plain text, so an example result containing < or & shows as it is.
    ResultLabel->setTextFormat(Qt::PlainText);
    ResultLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    OkButton->setDefault(true);
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* fields = new QFormLayout;
    // Only an added row gets the Start from box; when editing, StartBox stays nullptr.
    if (purpose == TEditPurpose::Add) {
        StartBox = new QComboBox(this);
        StartBox->setObjectName(QStringLiteral("StartBox"));
        StartBox->addItem(QStringLiteral("Empty row"));
        for (const TSitePlatform& platform : SitePlatforms()) StartBox->addItem(PlatformCaption(platform));
        // activated fires only on the user's choice, even when the same item is chosen again, so
        // choosing a platform again resets the fields to its row.
        connect(StartBox, &QComboBox::activated, this, &TEngineEditForm::StartFrom);
        fields->addRow(QStringLiteral("Start &from"), StartBox);
    }
    fields->addRow(QStringLiteral("&Name"), NameEdit);
    fields->addRow(QStringLiteral("&Host text"), HostEdit);
    fields->addRow(QString(), SiteBox);
    fields->addRow(QStringLiteral("Phrase &keys"), KeysBox);
    fields->addRow(QString(), new QLabel(QStringLiteral("Separated by commas, tried in order"), this));
    fields->addRow(QStringLiteral("&Position key"), PosKeyEdit);
    fields->addRow(QStringLiteral("Position &counts"), MeaningBox);
    fields->addRow(QStringLiteral("Page &size"), SizeBox);
    fields->addRow(QStringLiteral("Cha&rset"), CharsetBox);
    fields->addRow(QString(), new QLabel(QStringLiteral("Shows the phrases that are not UTF-8"), this));
    fields->addRow(QStringLiteral("E&xample"), ExampleEdit);
    fields->addRow(QStringLiteral("Gives"), ResultLabel);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // These fields shape the example address, so each goes through RowChanged; the charset below
    // only changes how the address is read.
    connect(HostEdit, &QLineEdit::textChanged, this, &TEngineEditForm::RowChanged);
    connect(SiteBox, &QCheckBox::toggled, this, &TEngineEditForm::RowChanged);
    connect(KeysBox, &QComboBox::editTextChanged, this, &TEngineEditForm::RowChanged);
    connect(PosKeyEdit, &QLineEdit::textChanged, this, &TEngineEditForm::RowChanged);
    connect(MeaningBox, &QComboBox::currentIndexChanged, this, &TEngineEditForm::RowChanged);
    connect(SizeBox, &QSpinBox::valueChanged, this, &TEngineEditForm::RowChanged);
    connect(CharsetBox, &QComboBox::editTextChanged, this, &TEngineEditForm::ShowResult);
    // textEdited fires only for the user's own typing and not for setText, so the flag tells typed
    // examples from generated ones; textChanged fires for both, so the result follows either.
    connect(ExampleEdit, &QLineEdit::textEdited, this, [this] { exampleTyped_ = true; });
    connect(ExampleEdit, &QLineEdit::textChanged, this, &TEngineEditForm::ShowResult);

    // The empty row fills the fields and the example before the dialog shows; a caller may then
    // replace it through SetRow.
    SetRow(TSearchEngine{});
    NameEdit->setFocus();
}

TEngineEditForm::~TEngineEditForm() = default;

// row_ keeps the fields no control shows, so Row() returns them unchanged. Clearing exampleTyped_
// lets the new row's example replace anything the user typed.
void TEngineEditForm::SetRow(const TSearchEngine& row)
{
    row_ = row;
    exampleTyped_ = false;
    NameEdit->setText(QString::fromStdString(row.Name));
    HostEdit->setText(QString::fromStdString(row.Host));
    SiteBox->setChecked(row.Kind == TRowKind::Site);
    KeysBox->setEditText(QString::fromStdString(FormatKeyList(row.PhraseKeys)));
    PosKeyEdit->setText(QString::fromStdString(row.PositionKey));
    // A meaning missing from kPositionMeanings leaves the box on its previous choice.
    for (std::size_t i = 0; i < kPositionMeanings.size(); ++i) {
        if (kPositionMeanings[i] == row.PositionMeaning) MeaningBox->setCurrentIndex(static_cast<int>(i));
    }
    SizeBox->setValue(row.PageSize);
    CharsetBox->setEditText(CharsetFieldText(row.Charset));
    // The setters above may already have fired RowChanged through their signals; this call makes
    // sure the example and result are rebuilt even when no setter changed a value.
    RowChanged();
}

TSearchEngine TEngineEditForm::Row() const
{
    TSearchEngine row = row_;
    row.Name = FieldText(NameEdit);
    row.Host = FieldText(HostEdit);
    row.Kind = SiteBox->isChecked() ? TRowKind::Site : TRowKind::Engine;
    row.PhraseKeys = ParseKeyList(KeysBox->currentText().toStdString());
    row.PositionKey = FieldText(PosKeyEdit);
    const int meaning = MeaningBox->currentIndex();
    // An index of -1, with nothing chosen, keeps the meaning row_ had.
    if (meaning >= 0) row.PositionMeaning = kPositionMeanings[static_cast<std::size_t>(meaning)];
    row.PageSize = SizeBox->value();
    row.Charset = RowCharset(CharsetBox->currentText().toStdString());
    return row;
}

void TEngineEditForm::StartFrom(int choice)
{
    const std::span<const TSitePlatform> platforms = SitePlatforms();
    // Item 0 is Empty row and item i is platform i-1: choice 2 gives the second platform's row.
    // Anything outside that range gives an empty row.
    if (choice <= 0 || choice > static_cast<int>(platforms.size())) {
        SetRow(TSearchEngine{});
    } else {
        SetRow(PlatformRow(platforms[static_cast<std::size_t>(choice - 1)]));
    }
}

void TEngineEditForm::RowChanged()
{
    // While the user has not typed an example, it follows the fields; once typed, it stays until
    // SetRow clears the flag.
    if (!exampleTyped_) ExampleEdit->setText(QString::fromStdString(ExampleAddress(Row())));
    ShowResult();
}

void TEngineEditForm::ShowResult()
{
    const TSearchEngine row = Row();
    // The example is read with this row's rules and its charset, so a change to any field shows at
    // once in the result.
    ResultLabel->setText(ExampleResultText(ReadExampleAddress(row, ExampleEdit->text().toStdString()), row.Charset));
}

void TEngineEditForm::done(int result)
{
    // Checks run in order and stop at the first fault: the row on its own, then its charset, then
    // the table of the other rows plus this one. A clash with another row's name is reported only
    // once the row itself passes. The table is built from a copy, so repeated OK clicks do not
    // grow others_.
    if (result == QDialog::Accepted) {
        const TSearchEngine row = Row();
        std::string fault = EngineRowFault(row);
        if (fault.empty()) fault = UnknownCharsetFault(row.Charset);
        if (fault.empty()) {
            std::vector<TSearchEngine> table = others_;
            table.push_back(row);
            fault = EngineTableFault(table);
        }
        if (!fault.empty()) {
            ShowMessage(this, EngineFaultText(fault));
            return;
        }
    }
    QDialog::done(result);
}

}  // namespace velliqor
