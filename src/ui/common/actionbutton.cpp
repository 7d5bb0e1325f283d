/*
 * Makes a push button that triggers an action and follows the action's enabled state; its text is
 * taken from the action once, when the button is made.
 */
#include "ui/common/actionbutton.h"

#include <QAction>
#include <QPushButton>

namespace velliqor {

QPushButton* ActionButton(QAction* action, const QString& name, QWidget* parent)
{
    auto* button = new QPushButton(action->text(), parent);
    button->setObjectName(name);
    QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
    // Only the enabled state is kept in step with the action; a later change to the action's text
    // does not reach the button.
    QObject::connect(action, &QAction::changed, button, [button, action] { button->setEnabled(action->isEnabled()); });
    button->setEnabled(action->isEnabled());
    return button;
}

}  // namespace velliqor
