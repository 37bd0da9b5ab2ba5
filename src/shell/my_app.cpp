/*
 * Top-level window hosting the outer navigator. It installs the French locale once and applies the
 * theme now and on every switcher change. Alt+Left and the mouse back button go to maybePop, and
 * the window starts on the splash route.
 */
#include "shell/my_app.h"

#include "backend/unique_instance.h"
#include "navigation/navigation_service.h"
#include "navigation/navigator.h"
#include "navigation/route_names.h"
#include "shell/route_generator.h"
#include "shell/theme_switcher_bloc.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QMouseEvent>
#include <QShortcut>
#include <QTranslator>
#include <QVBoxLayout>

MyApp::MyApp(QWidget *parent)
    : QWidget(parent),
      _themeSwitcher(locator().get<ThemeSwitcherBloc>()),
      _navigator(new Navigator(NavigationService::globalNavigatorKey(), &RouteGenerator::generate, this))
{
    setObjectName(QStringLiteral("myApp"));
    setWindowTitle(QStringLiteral("Tallyvane"));
    setMinimumSize(1024, 640); // every screen keeps its controls apart down to this size
    resize(1280, 800);
    // Guarded by a static flag, so a second window adds no second translator.
    installFrenchLocale();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_navigator);

    // Applied once before connecting, so the window starts in the current mode.
    _applyTheme();
    connect(&_themeSwitcher, &ThemeSwitcherBloc::changed, this, &MyApp::_applyTheme);

    // Back requests: Alt+Left and the mouse's back button.
    auto *back = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Left), this);
    connect(back, &QShortcut::activated, _navigator, &Navigator::maybePop);
    // An application-wide filter, because the back-button release goes to whichever child widget
    // is under the cursor.
    qApp->installEventFilter(this);

    _navigator->pushNamed(RouteNames::splashScreen);
}

MyApp::~MyApp()
{
    _themeSwitcher.dispose();
}

void MyApp::installFrenchLocale()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    auto *translator = new QTranslator(qApp);
    // If the Qt base translations fail to load, the translator stays parented to the application
    // but is not installed.
    if (translator->load(QLocale(QLocale::French, QLocale::France), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
}

bool MyApp::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(event)->button() == Qt::BackButton
        && watched->isWidgetType() && static_cast<QWidget *>(watched)->window() == this) {
        _navigator->maybePop();
        // Consumed, so the child under the cursor never sees the release.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void MyApp::_applyTheme()
{
    Theme::apply(_themeSwitcher.currentMode());
}
