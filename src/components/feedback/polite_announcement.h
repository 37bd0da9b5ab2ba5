#pragma once

#include <QWidget>

// A short text said to screen readers without taking the focus, such as a count that changed as the user
// types: a notification of no visible size that shows again with each new text. Nothing of it is painted.
class PoliteAnnouncement : public QWidget
{
    Q_OBJECT
public:
    explicit PoliteAnnouncement(QWidget *parent = nullptr);

    // Says `text`, unless it is what was said last.
    void say(const QString &text);
};
