#include "components/form/secret_text_accessibility.h"

#include <QAccessible>
#include <QLineEdit>

namespace {

QAccessible::UpdateHandler previousHandler = nullptr;

void secretSafeUpdate(QAccessibleEvent *event);

bool isHiddenInput(QObject *object)
{
    const auto *lineEdit = qobject_cast<const QLineEdit *>(object);
    return lineEdit && lineEdit->echoMode() != QLineEdit::Normal;
}

QString bullets(const QString &text)
{
    return QString(text.size(), QChar(0x2022));
}

// Hands an event on to whoever had it before: the handler installed earlier, or else Qt's own delivery to the
// platform bridge, which runs only while no handler is installed.
void deliver(QAccessibleEvent *event)
{
    if (previousHandler) {
        previousHandler(event);
        return;
    }
    // Qt has told a table's interface of a model change already, before calling the handler; delivering the
    // event again would tell it twice (and shift its cached cells twice). Qt 6.4's bridge ignores the event.
    if (event->type() == QAccessible::TableModelChanged)
        return;
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(&secretSafeUpdate);
}

void secretSafeUpdate(QAccessibleEvent *event)
{
    if (!isHiddenInput(event->object())) {
        deliver(event);
        return;
    }
    switch (event->type()) {
    case QAccessible::TextInserted: {
        const auto *insert = static_cast<const QAccessibleTextInsertEvent *>(event);
        QAccessibleTextInsertEvent safe(event->object(), insert->changePosition(), bullets(insert->textInserted()));
        deliver(&safe);
        return;
    }
    case QAccessible::TextRemoved: {
        const auto *remove = static_cast<const QAccessibleTextRemoveEvent *>(event);
        QAccessibleTextRemoveEvent safe(event->object(), remove->changePosition(), bullets(remove->textRemoved()));
        deliver(&safe);
        return;
    }
    case QAccessible::TextUpdated: {
        const auto *update = static_cast<const QAccessibleTextUpdateEvent *>(event);
        QAccessibleTextUpdateEvent safe(event->object(), update->changePosition(), bullets(update->textRemoved()),
                                        bullets(update->textInserted()));
        deliver(&safe);
        return;
    }
    case QAccessible::ValueChanged: {
        const auto *change = static_cast<const QAccessibleValueChangeEvent *>(event);
        QAccessibleValueChangeEvent safe(event->object(), bullets(change->value().toString()));
        deliver(&safe);
        return;
    }
    default:
        deliver(event); // focus, caret, selection and state changes carry no text
    }
}

} // namespace

void installSecretTextAccessibility()
{
    static const bool installed = [] {
        previousHandler = QAccessible::installUpdateHandler(&secretSafeUpdate);
        return true;
    }();
    Q_UNUSED(installed)
}
