#include "components/enter_presses_buttons.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>

void EnterPressesButtons::install(QApplication *application)
{
    if (!application->findChild<EnterPressesButtons *>(QString(), Qt::FindDirectChildrenOnly))
        application->installEventFilter(new EnterPressesButtons(application));
}

bool EnterPressesButtons::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<const QKeyEvent *>(event);
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    // Qt hands a key the focused widget ignored on to its parent: seeing Enter arrive at the focused button's
    // parent means the button did not take it.
    auto *button = qobject_cast<QAbstractButton *>(QApplication::focusWidget());
    if (!button || watched != button->parentWidget() || button->isCheckable() || !button->isEnabled())
        return false;
    if (!key->isAutoRepeat())
        button->click();
    return true;
}
