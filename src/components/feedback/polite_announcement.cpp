#include "components/feedback/polite_announcement.h"

#include "components/feedback/announced_accessible.h"

PoliteAnnouncement::PoliteAnnouncement(QWidget *parent) : QWidget(parent)
{
    installAnnouncedAccessible();
    setObjectName(QStringLiteral("politeAnnouncement"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    // One pixel: a widget of no size is not "showing" to every screen reader.
    setFixedSize(1, 1);
    hide();
}

void PoliteAnnouncement::say(const QString &text)
{
    if (text == accessibleName() && isVisible())
        return;
    setAccessibleName(text);
    // A notification is read as it shows.
    hide();
    show();
}
