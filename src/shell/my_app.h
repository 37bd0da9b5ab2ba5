#pragma once

#include <QWidget>

class Navigator;
class ThemeSwitcherBloc;

// The application root: the window with its title, theme, French locale and the outer navigator, which
// starts on "splash_screen".
class MyApp : public QWidget
{
    Q_OBJECT
public:
    explicit MyApp(QWidget *parent = nullptr);
    ~MyApp() override;

    Navigator *navigator() const { return _navigator; }

    // French (France) for dates, numbers and the toolkit's own control texts.
    static void installFrenchLocale();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _applyTheme();

    ThemeSwitcherBloc &_themeSwitcher;
    Navigator *_navigator;
};
