/*
 * Builds the starting state shared by the workbook-screen tests, plus small helpers that drive and
 * read widgets. The constructor makes a test server current, installs scripted file dialogs and a
 * recording file opener, stores a session and a user in the locator, and applies the light theme.
 * Tests then open the main page, write workbooks into the fixture's temporary folder, and hold
 * replies with HeldReply. They read back the recorded requests, the error lines and the
 * notification cards. The destructor closes the shared notification overlay.
 */
#include "screen_fixture.h"

#include "backend/auth_data.h"
#include "backend/unique_instance.h"
#include "backend/user_model.h"
#include "components/feedback/overlay_notifications.h"
#include "components/form/custom_dropdown_menu.h"
#include "components/form/form_field_error_widget.h"
#include "components/theme.h"
#include "platform/recording_file_opener.h"
#include "platform/scripted_file_dialogs.h"
#include "shell/main_page.h"
#include "support/screenshot.h"

#include <QComboBox>
#include <QFile>
#include <QTest>
#include <chrono>
#include <thread>

ScreenFixture::ScreenFixture()
    : _server(std::make_unique<TestServer>()),
      _dialogs(&ScriptedFileDialogs::install()),
      _opener(&RecordingFileOpener::install())
{
    // The server is made current before the session and user are stored, so it is in place before
    // anything that reads them can send a request.
    _server->makeCurrent();
    locator().update(AuthData{QStringLiteral("u1"), QStringLiteral("tok-screens")});
    UserModel user;
    user.fullName = QStringLiteral("Awa Kone");
    locator().update(user);
    Theme::apply(ThemeMode::Light);
}

ScreenFixture::~ScreenFixture()
{
    // Closes the process-wide overlay so that a card left by one test is not found by the next
    // test's card checks.
    OverlayNotifications::instance().close();
}

std::unique_ptr<MainPage> ScreenFixture::openMainPage(const QString &initialRoute)
{
    auto page = std::make_unique<MainPage>(initialRoute);
    page->resize(1280, 900);
    page->show();
    // qFatal ends the whole run rather than one test, because every caller needs a shown page to
    // go on.
    if (!QTest::qWaitForWindowExposed(page.get()))
        qFatal("the main page was not shown");
    return page;
}

std::vector<RecordedRequest> ScreenFixture::screenRequests() const
{
    std::vector<RecordedRequest> requests = _server->requests();
    // The match on the path is exact, so only the list load is dropped while a detail request such
    // as /api/v1/facture/f1 stays; counts like size_t(1) in the tests then cover the screen alone.
    std::erase_if(requests, [](const RecordedRequest &request) { return request.path == "/api/v1/factures"; });
    return requests;
}

QString ScreenFixture::workbook(const QString &name, const QByteArray &bytes)
{
    QFile file(_dir.filePath(name));
    // A short write is treated as a failure too: if write returns fewer bytes than bytes.size(),
    // the run aborts with the file's name.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(file.fileName()));
    return file.fileName();
}

HeldReply::HeldReply(TestServer &server, const std::string &method, const std::string &pattern, int status,
                     std::string body)
{
    // The handler keeps its own copy of the shared flag, so it still polls a live flag after the
    // HeldReply is gone, and the destructor's release frees any request still held.
    server.on(method, pattern,
              [released = _released, status, body](const httplib::Request &, httplib::Response &response) {
                  // Each held request polls every 5 ms for at most 30 seconds and then answers
                  // anyway, so a reply that is never released cannot block its handler forever.
                  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
                  while (!*released && std::chrono::steady_clock::now() < deadline)
                      std::this_thread::sleep_for(std::chrono::milliseconds(5));
                  response.status = status;
                  response.set_content(body, "application/json");
              });
}

void chooseItem(CustomDropdownMenu *dropdown, const QString &item)
{
    QComboBox *combo = dropdown->comboBox();
    const int target = combo->findText(item);
    if (target < 0)
        qFatal("no item %s", qPrintable(item));
    combo->setFocus();
    // Moves one key press at a time toward the target. From index 0 to target 2 it sends Down
    // twice; from 3 to 1 it sends Up twice.
    while (combo->currentIndex() != target)
        QTest::keyClick(combo, combo->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
}

QStringList shownErrors(const QWidget *page)
{
    QList<FormFieldErrorWidget *> lines = page->findChildren<FormFieldErrorWidget *>();
    // Sorted by each line's top edge in page coordinates, so the result follows screen order
    // rather than child order.
    std::sort(lines.begin(), lines.end(), [page](const QWidget *a, const QWidget *b) {
        return a->mapTo(page, QPoint()).y() < b->mapTo(page, QPoint()).y();
    });
    QStringList texts;
    // Lines hidden under page are skipped, so an error that has cleared drops out, and an empty
    // list means no error is shown.
    for (const FormFieldErrorWidget *line : lines)
        if (line->isVisibleTo(page))
            texts.append(line->text());
    return texts;
}

QString shownCard(const QWidget *page)
{
    // Searches the whole window rather than page, since the card sits over the navigator. The
    // first visible card wins, and an empty string comes back when none is visible.
    for (const QWidget *card : page->window()->findChildren<QWidget *>(QStringLiteral("overlayNotification")))
        if (card->isVisible())
            return card->accessibleDescription();
    return QString();
}

void shoot(QWidget *window, const QString &name)
{
    QCoreApplication::processEvents(); // a page just pushed lays itself out first, as it does before painting
    saveScreenshot(window, name);
}
