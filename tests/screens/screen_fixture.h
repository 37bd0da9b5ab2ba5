#pragma once

#include "support/test_server.h"

#include <QStringList>
#include <QTemporaryDir>
#include <atomic>
#include <memory>

class CustomDropdownMenu;
class MainPage;
class QWidget;
class RecordingFileOpener;
class ScriptedFileDialogs;

// What every workbook-screen test starts from: a test server standing in for the backend, a signed-in
// session, scripted file dialogs, a recording file opener and a folder for workbooks.
class ScreenFixture
{
public:
    ScreenFixture();
    ~ScreenFixture();

    TestServer &server() { return *_server; }
    // The requests of the screen under test: all but the invoice list's loads, which the "facturations"
    // route makes by itself.
    std::vector<RecordedRequest> screenRequests() const;
    ScriptedFileDialogs &dialogs() { return *_dialogs; }
    RecordingFileOpener &opener() { return *_opener; }

    // The main page on `initialRoute`, shown at the size of a laptop screen.
    std::unique_ptr<MainPage> openMainPage(const QString &initialRoute);
    // A workbook of `bytes` in the fixture's folder; its full path.
    QString workbook(const QString &name, const QByteArray &bytes = "PK\x03\x04 workbook");

private:
    std::unique_ptr<TestServer> _server;
    ScriptedFileDialogs *_dialogs;
    RecordingFileOpener *_opener;
    QTemporaryDir _dir;
};

// Holds every request to `pattern` unanswered until release() (or its end), then answers as given.
class HeldReply
{
public:
    HeldReply(TestServer &server, const std::string &method, const std::string &pattern, int status, std::string body);
    ~HeldReply() { release(); }
    void release() { *_released = true; }

private:
    std::shared_ptr<std::atomic_bool> _released = std::make_shared<std::atomic_bool>(false);
};

// Chooses `item` in the drop-down with the keyboard, as a user would.
void chooseItem(CustomDropdownMenu *dropdown, const QString &item);
// The texts of the error lines shown under `page`'s controls, top to bottom.
QStringList shownErrors(const QWidget *page);
// A screenshot of `window` once its pending layouts are done (see saveScreenshot).
void shoot(QWidget *window, const QString &name);
// The description of the notification card shown over `page`'s navigator; empty when none is shown.
QString shownCard(const QWidget *page);
