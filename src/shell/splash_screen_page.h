#pragma once

#include <QWidget>

// The start-up screen: the logo alone on the page background.
class SplashScreenPage : public QWidget
{
    Q_OBJECT
public:
    explicit SplashScreenPage(QWidget *parent = nullptr);
};
