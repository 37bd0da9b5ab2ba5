/*
 * Builds and places the single transient message bar. showMessageBar dismisses any bar held in a
 * process-wide pointer, creates the new one on the calling widget's overlay host, records it, lays
 * it along the host's bottom edge and starts its countdown. The bar watches its host so it follows
 * resizes and stays above pages added later. Dismissal, whether by the countdown, the action
 * button or a newer bar, clears the record, stops watching and schedules the widget's deletion.
 */
#include "components/feedback/message_bar.h"

#include "components/feedback/announced_accessible.h"
#include "components/feedback/overlay_host.h"
#include "components/theme.h"
#include "platform/file_opener.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace {

// The bar now shown; a QPointer, so it reads null once that bar has been destroyed.
QPointer<MessageBar> &shown()
{
    static QPointer<MessageBar> bar;
    return bar;
}

} // namespace

MessageBar *MessageBar::current()
{
    return shown();
}

MessageBar::MessageBar(QWidget *host, const QString &text, std::optional<MessageBarAction> action)
    : QFrame(host), _host(host)
{
    // The inverse of the page's colours, as the toolkit's transient messages are drawn.
    const Theme &theme = Theme::current();
    // The action's text colour is chosen per theme mode, so it stays readable on the inverted
    // background.
    const QColor actionColor = theme.mode == ThemeMode::Light ? QColor(0xFFFFB870) : QColor(0xFF8B5000);
    setObjectName(QStringLiteral("messageBar"));
    // Read out as it appears, its text then its action, while the focus stays where the user works.
    installAnnouncedAccessible();
    setAccessibleName(text);
    if (action)
        setAccessibleDescription(action->label);
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("#messageBar { background: %1; border-radius: 4px; }"
                                 "#messageBar QLabel { color: %2; }"
                                 "#messageBar QPushButton { color: %3; background: transparent; border: none;"
                                 " padding: 8px 12px; font-weight: 600; }"
                                 "#messageBar QPushButton:focus { text-decoration: underline; }")
                      .arg(theme.onSurface.name(), theme.background.name(), actionColor.name()));

    auto *label = new QLabel(text, this);
    label->setObjectName(QStringLiteral("messageBarText"));
    label->setWordWrap(true);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 4, 8, 4);
    layout->addWidget(label, 1);
    if (action) {
        _actionButton = new QPushButton(action->label, this);
        _actionButton->setObjectName(QStringLiteral("messageBarAction"));
        _actionButton->setAccessibleName(action->label);
        _actionButton->setCursor(Qt::PointingHandCursor);
        _onAction = std::move(action->onPressed);
        // The callback is copied to a local first, so it runs from the copy rather than from the
        // member of a bar that dismiss has just hidden and scheduled for deletion.
        connect(_actionButton, &QPushButton::clicked, this, [this] {
            const std::function<void()> onAction = _onAction;
            dismiss();
            if (onAction)
                onAction();
        });
        layout->addWidget(_actionButton);
    }
    setMinimumHeight(48);

    connect(&_countdown, &Countdown::finished, this, &MessageBar::dismiss);
    // Watched for its resizes and new children; dismiss removes this filter again.
    _host->installEventFilter(this);
}

QString MessageBar::text() const
{
    // Relies on the label created in the constructor under this object name.
    return findChild<QLabel *>(QStringLiteral("messageBarText"))->text();
}

void MessageBar::dismiss()
{
    // Cleared only when this bar is the one recorded, so a late dismiss of an older bar never
    // forgets a newer one.
    if (shown() == this)
        shown() = nullptr;
    _countdown.stop();
    _host->removeEventFilter(this);
    // Later, not now: the action button may be the one whose click is being handled.
    hide();
    deleteLater();
}

void MessageBar::_place()
{
    constexpr int margin = 8;
    const int width = _host->width() - 2 * margin;
    // Example: a host 800 by 600 gives a width of 784 and, at the 48 minimum, a top of 600 - 8 -
    // 48 = 544.
    const int height = std::max(minimumHeight(), hasHeightForWidth() ? heightForWidth(width) : sizeHint().height());
    setGeometry(margin, _host->height() - margin - height, width, height);
}

bool MessageBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _host) {
        if (event->type() == QEvent::Resize) {
            _place();
        } else if (event->type() == QEvent::ChildAdded) {
            // A page pushed is raised over its siblings: stay on top of it.
            QMetaObject::invokeMethod(this, &QWidget::raise, Qt::QueuedConnection);
        }
    }
    // Every event goes on to the host unchanged.
    return QFrame::eventFilter(watched, event);
}

MessageBar *showMessageBar(QWidget *context, const QString &text, std::optional<MessageBarAction> action)
{
    if (MessageBar *earlier = shown())
        earlier->dismiss();
    auto *bar = new MessageBar(overlayHost(context), text, std::move(action));
    shown() = bar;
    bar->_place();
    bar->show();
    bar->raise();
    // The countdown starts only once the bar is placed and shown, so its 4 seconds are counted
    // while it is in view.
    bar->_countdown.start();
    return bar;
}

MessageBar *showFileSavedBar(QWidget *context, const QString &path)
{
    return showMessageBar(
        context, QStringLiteral("Votre fichier a bien été enregistré"),
        MessageBarAction{QStringLiteral("Ouvrir le fichier"), [path] { FileOpener::instance().openFile(path); }});
}
