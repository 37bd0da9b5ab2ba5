/*
 * Checks the application root and its shared set-up. The registry set-up runs only once per
 * process, and a new window opens on the splash route in the light theme. Standard dialog buttons
 * are translated into French, and the theme bloc reports a change only after the call returns and
 * never after dispose. initTestCase must run first, because the other tests read the bloc from the
 * registry it fills.
 */
#include "backend/unique_instance.h"
#include "components/theme.h"
#include "navigation/navigator.h"
#include "shell/my_app.h"
#include "shell/setup_locator.h"
#include "shell/theme_switcher_bloc.h"
#include "support/quiet.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

class TestMyApp : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void windowStartsOnSplashInLightTheme();
    void standardControlsSpeakFrench();
    void themeChangesArriveLater();
};

void TestMyApp::initTestCase()
{
    setupLocator();
    // A second set-up throws RegistryError, so it can only run once in a process.
    QVERIFY_THROWS_EXCEPTION(RegistryError, setupLocator());
}

void TestMyApp::windowStartsOnSplashInLightTheme()
{
    MyApp app;
    app.show();
    QCOMPARE(app.windowTitle(), QStringLiteral("Tallyvane"));
    QCOMPARE(app.navigator()->routeNames(), QStringList{"splash_screen"});
    QCOMPARE(locator().get<ThemeSwitcherBloc>().currentMode(), ThemeMode::Light);
    QCOMPARE(Theme::current().mode, ThemeMode::Light);
    QCOMPARE(app.palette().color(QPalette::Window), QColor(0xFFF9F9FA));
}

void TestMyApp::standardControlsSpeakFrench()
{
    MyApp app;
    QDialogButtonBox buttons(QDialogButtonBox::Cancel | QDialogButtonBox::Save | QDialogButtonBox::Open);
    // The ampersand that marks the shortcut letter is removed, so only the words are compared.
    QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text().remove(u'&'), QStringLiteral("Annuler"));
    QCOMPARE(buttons.button(QDialogButtonBox::Save)->text().remove(u'&'), QStringLiteral("Enregistrer"));
    QCOMPARE(buttons.button(QDialogButtonBox::Open)->text().remove(u'&'), QStringLiteral("Ouvrir"));
    QCOMPARE(QLocale().language(), QLocale::French);
}

void TestMyApp::themeChangesArriveLater()
{
    ThemeSwitcherBloc bloc;
    QSignalSpy spy(&bloc, &ThemeSwitcherBloc::changed);
    bloc.change(1);
    QCOMPARE(spy.count(), 0); // never from inside the call
    // wait() runs the event loop until the deferred signal arrives; index 1 comes back as the dark
    // mode.
    QVERIFY(spy.wait());
    QCOMPARE(spy.takeFirst().at(0).value<ThemeMode>(), ThemeMode::Dark);
    bloc.dispose();
    // After dispose, a change must not emit at all, not even later from the event loop.
    bloc.change(0);
    QVERIFY(staysQuiet([&spy] { return !spy.isEmpty(); }));
}

QTEST_MAIN(TestMyApp)
#include "tst_my_app.moc"
