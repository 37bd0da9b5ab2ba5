#pragma once

#include <QCoroTask>
#include <QWidget>

// The start-up screen: the logo alone on the page background. After its first frame it runs the start-up
// decision; any failure leads to the login screen, without a message.
class SplashScreenPage : public QWidget
{
    Q_OBJECT
public:
    explicit SplashScreenPage(QWidget *parent = nullptr);

private:
    QCoro::Task<void> _setup();
};
