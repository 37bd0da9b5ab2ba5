/*
 * Fixture for screen tests. It makes a RecordingServer the backend, installs scripted file dialogs
 * and a recording file opener, signs in a user and applies the light theme. open() shows an outer
 * navigator on the global key with the main page, which holds a nested navigator on the inner
 * route. The helpers read what is shown (page, notification card, message bar, form errors) and
 * the requests a screen sent. The destructor closes the shared feedback, destroys the window and
 * then uninstalls the dialog and opener instances.
 */
#include "support/screen_test.h"

#include "backend/auth_data.h"
#include "backend/unique_instance.h"
#include "backend/user_model.h"
#include "components/feedback/message_bar.h"
#include "components/feedback/overlay_notifications.h"
#include "components/form/custom_dropdown_menu.h"
#include "components/form/form_field_error_widget.h"
#include "components/theme.h"
#include "navigation/navigation_service.h"
#include "navigation/navigator.h"
#include "navigation/route_names.h"
#include "platform/file_dialogs.h"
#include "platform/file_opener.h"
#include "platform/recording_file_opener.h"
#include "platform/scripted_file_dialogs.h"
#include "shell/main_page.h"
#include "shell/route_generator.h"
#include "support/quiet.h"
#include "support/screenshot.h"

#include <QComboBox>
#include <QFile>
#include <QTest>

ScreenTest::ScreenTest()
    : _server(std::make_unique<RecordingServer>()),
      _dialogs(&ScriptedFileDialogs::install()),
      _opener(&RecordingFileOpener::install())
{
    // The server becomes current before any page exists, so every request a screen sends reaches
    // it.
    _server->makeCurrent();
    // Auth data and a user model are put in the locator, so pages see a signed-in user.
    locator().update(AuthData{QStringLiteral("u1"), QStringLiteral("tok-screens")});
    UserModel user;
    user.fullName = QStringLiteral("Awa Kone");
    locator().update(user);
    Theme::apply(ThemeMode::Light);
}

ScreenTest::~ScreenTest()
{
    // The notification and message bar are shared across tests, so they are closed before the
    // window is destroyed, leaving nothing behind for the next test.
    dismissFeedback();
    _outer.reset();
    FileDialogs::setInstance(nullptr);
    FileOpener::setInstance(nullptr);
}

void ScreenTest::open(const QString &innerRoute)
{
    // The real route generator builds the pages; innerRoute goes to the main page as its argument.
    _outer = std::make_unique<Navigator>(NavigationService::globalNavigatorKey(), &RouteGenerator::generate);
    _outer->resize(1280, 800);
    _outer->show();
    _outer->pushNamed(RouteNames::mainPage, innerRoute);
    if (!QTest::qWaitForWindowExposed(_outer.get()))
        qFatal("the window was not shown");
}

MainPage *ScreenTest::mainPage() const
{
    return _outer ? _outer->findChild<MainPage *>() : nullptr;
}

Navigator *ScreenTest::inner() const
{
    // Null until a page registers a navigator under the nested key.
    return NavigationService::nestedNavigatorKey().currentState();
}

QWidget *ScreenTest::page() const
{
    return inner() ? inner()->currentPage() : nullptr;
}

QString ScreenTest::card() const
{
    if (!_outer)
        return QString();
    // Gives the description of the first visible card found, or an empty string when none is
    // shown.
    for (const QWidget *card : _outer->findChildren<QWidget *>(QStringLiteral("overlayNotification")))
        if (card->isVisible())
            return card->accessibleDescription();
    return QString();
}

QString ScreenTest::messageBar() const
{
    MessageBar *bar = MessageBar::current();
    return bar && bar->isVisible() ? bar->text() : QString();
}

std::vector<RecordedRequest> ScreenTest::screenRequests() const
{
    std::vector<RecordedRequest> requests = _server->requests();
    // Requests to this path are left out of what counts as the screen's traffic.
    std::erase_if(requests, [](const RecordedRequest &request) { return request.path == "/api/v1/factures"; });
    return requests;
}

bool ScreenTest::screenSendsNothingMore() const
{
    const size_t sent = screenRequests().size();
    return staysQuiet([this, sent] { return screenRequests().size() > sent; });
}

QString ScreenTest::workbook(const QString &name, const QByteArray &bytes)
{
    // The file goes into the fixture's directory, and the full path is returned for the scripted
    // dialogs to give back.
    QFile file(_dir.filePath(name));
    // A failed open or a short write stops the run.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(file.fileName()));
    return file.fileName();
}

void dismissFeedback()
{
    OverlayNotifications::instance().close();
    if (MessageBar *bar = MessageBar::current())
        bar->dismiss();
}

void chooseItem(CustomDropdownMenu *dropdown, const QString &item)
{
    QComboBox *combo = dropdown->comboBox();
    const int target = combo->findText(item);
    if (target < 0)
        qFatal("no item %s", qPrintable(item));
    combo->setFocus();
    // Moves one key press at a time, as a user would, so the combo box emits its usual signals.
    // From index 0 to a target of 2, it presses Down twice.
    while (combo->currentIndex() != target)
        QTest::keyClick(combo, combo->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
}

QStringList shownErrors(const QWidget *page)
{
    QList<FormFieldErrorWidget *> lines = page->findChildren<FormFieldErrorWidget *>();
    // findChildren gives no on-screen order, so the lines are sorted top to bottom by their
    // position within the page.
    std::sort(lines.begin(), lines.end(), [page](const QWidget *a, const QWidget *b) {
        return a->mapTo(page, QPoint()).y() < b->mapTo(page, QPoint()).y();
    });
    QStringList texts;
    for (const FormFieldErrorWidget *line : lines)
        if (line->isVisibleTo(page))
            texts.append(line->text());
    return texts;
}

void shoot(QWidget *window, const QString &name)
{
    QCoreApplication::processEvents(); // a page just pushed lays itself out first, as it does before painting
    saveScreenshot(window, name);
}
