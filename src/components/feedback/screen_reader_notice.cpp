/*
 * Keeps one hidden, zero-sized notice per window and says a card through it by showing it on a
 * queued call; any focus change hides it again.
 */
#include "components/feedback/screen_reader_notice.h"

#include "components/feedback/announced_accessible.h"

#include <QApplication>

ScreenReaderNotice::ScreenReaderNotice(QWidget *window) : QWidget(window)
{
    setObjectName(QStringLiteral("screenReaderNotice"));
    installAnnouncedAccessible();
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(0, 0);
    connect(qApp, &QApplication::focusChanged, this, &QWidget::hide);
}

void ScreenReaderNotice::announce(QWidget *window, const OverlayNotificationWidget &notification)
{
    if (!window)
        return;
    window = window->window();
    // Only a direct child of the window counts, so this code keeps the window to one notice.
    auto *notice = window->findChild<ScreenReaderNotice *>(QString(), Qt::FindDirectChildrenOnly);
    if (!notice)
        notice = new ScreenReaderNotice(window);
    // Hidden first, so the queued show is a new appearance even if the notice was still showing.
    notice->hide();
    notice->setAccessibleName(notification.title);
    notice->setAccessibleDescription(notification.description);
    // Shown after the events of the focus that has just moved, which a screen reader says first.
    QMetaObject::invokeMethod(notice, &QWidget::show, Qt::QueuedConnection);
}
