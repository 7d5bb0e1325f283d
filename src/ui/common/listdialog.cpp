/*
 * Builds the shared frame of the list dialogs. It makes the actions for every command first, then
 * a column of buttons each bound to its action by name, then OK and Cancel under a stretch.
 * Command finds an action by the name it was given here.
 */
#include "ui/common/listdialog.h"

#include "ui/common/actionbutton.h"

#include <QAction>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace velliqor {

TListDialog::TListDialog(QWidget* owner, const QString& objectName, const QString& title,
                         const std::vector<std::vector<TListCommand>>& groups)
    : QDialog(owner), ListBox(new QListWidget(this))
{
    setObjectName(objectName);
    setWindowTitle(title);
    ListBox->setObjectName(QStringLiteral("ListBox"));
    ListBox->setMinimumSize(281, 281);
    ListBox->setUniformItemSizes(true);
    ListBox->setSelectionMode(QAbstractItemView::SingleSelection);

    // The widgets are made in the order Tab takes them: the list, the
    // commands top down, OK, Cancel.
    for (const auto& group : groups) {
        for (const TListCommand& command : group) {
            // Each action is made as a direct child of the dialog and given a name, so that
            // Command can find it later without a pointer being kept.
            auto* action = new QAction(command.Text, this);
            action->setObjectName(command.Name + QStringLiteral("Action"));
        }
    }
    auto* side = new QVBoxLayout;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        // A 6-pixel gap separates each group from the one before it.
        if (g > 0) side->addSpacing(6);
        // All the actions exist by this point, because each button looks up its action by name.
        for (const TListCommand& command : groups[g])
            side->addWidget(ActionButton(Command(command.Name), command.Name + QStringLiteral("Button"), this));
    }
    OkButton = new QPushButton(QStringLiteral("OK"), this);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    // The names these dialogs' OK button has always had.
    OkButton->setObjectName(QStringLiteral("OKButton"));
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    OkButton->setDefault(true);
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

    // The stretch pushes OK and Cancel down to the foot of the column.
    side->addStretch(1);
    side->addWidget(OkButton);
    side->addWidget(CancelButton);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(ListBox, 1);
    layout->addLayout(side);
    // The dialog takes its layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

TListDialog::~TListDialog() = default;

QAction* TListDialog::Command(const QString& name) const
{
    // Only actions that are direct children of this dialog are searched, so a name that was not in
    // the groups gives a null pointer.
    return findChild<QAction*>(name + QStringLiteral("Action"), Qt::FindDirectChildrenOnly);
}

}  // namespace velliqor
