#pragma once

#include <QWidget>

// Shown when a sign-in succeeded but the start-up after it failed: "Réessayer" runs the start-up again.
class LaunchErrorPage : public QWidget
{
    Q_OBJECT
public:
    explicit LaunchErrorPage(QWidget *parent = nullptr);

private:
    void _retry();
};
