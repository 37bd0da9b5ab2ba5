#pragma once

#include "support/recording_server.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>
#include <memory>
#include <vector>

class CustomDropdownMenu;
class MainPage;
class Navigator;
class RecordingFileOpener;
class ScriptedFileDialogs;

// The window of a signed-in user, as the app builds it, for the tests of its screens: a recording server
// standing in for the backend, a session, scripted file dialogs, a recording file opener, a folder for
// workbooks, and once opened the outer navigator holding the main page, where the progress dialog opens.
// Its end dismisses the card and the message bar a test left shown and closes the window.
class ScreenTest
{
public:
    ScreenTest();
    ~ScreenTest();
    ScreenTest(const ScreenTest &) = delete;
    ScreenTest &operator=(const ScreenTest &) = delete;

    RecordingServer &server() { return *_server; }
    // The requests of the screen under test: all but the invoice list's loads, which the "facturations"
    // route makes by itself.
    std::vector<RecordedRequest> screenRequests() const;
    // True when the screen sends no request beyond those received so far while the client settles.
    [[nodiscard]] bool screenSendsNothingMore() const;
    ScriptedFileDialogs &dialogs() { return *_dialogs; }
    RecordingFileOpener &opener() { return *_opener; }

    // Shows the window at the size of a laptop screen, the main page on `innerRoute`.
    void open(const QString &innerRoute);
    Navigator *outer() const { return _outer.get(); }
    MainPage *mainPage() const;
    Navigator *inner() const;
    // The page on top of the inner navigator.
    QWidget *page() const;
    template<class T>
    T *page() const
    {
        return qobject_cast<T *>(page());
    }
    // The description of the notification card shown, empty when none.
    QString card() const;
    // The text of the message bar shown, empty when none.
    QString messageBar() const;

    // A workbook of `bytes` in the test's folder; its full path.
    QString workbook(const QString &name, const QByteArray &bytes = "PK\x03\x04 workbook");

private:
    std::unique_ptr<RecordingServer> _server;
    ScriptedFileDialogs *_dialogs;
    RecordingFileOpener *_opener;
    QTemporaryDir _dir;
    std::unique_ptr<Navigator> _outer;
};

// Closes the notification card and the message bar if one is shown, so that none outlives its test.
void dismissFeedback();
// Chooses `item` in the drop-down with the keyboard, as a user would.
void chooseItem(CustomDropdownMenu *dropdown, const QString &item);
// The texts of the error lines shown under `page`'s controls, top to bottom.
QStringList shownErrors(const QWidget *page);
// A screenshot of `window` once its pending layouts are done (see saveScreenshot).
void shoot(QWidget *window, const QString &name);
