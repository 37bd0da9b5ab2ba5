/*
 * Checks that the window's size, place and maximised state are saved on close and restored on the
 * next start, reading the settings file directly. Before QApplication exists, main points the
 * config folder at a temporary one and gives the offscreen platform a single 1366×768 screen. init
 * deletes the settings file, so each test starts as a first start. Each Start builds a window with
 * a WindowGeometry attached before it is shown.
 */
#include "shell/my_app.h"
#include "shell/setup_locator.h"
#include "shell/window_geometry.h"

#include <QApplication>
#include <QFile>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The user's config folder of this program: a fresh one, so that no developer's settings are read.
QTemporaryDir &configHome()
{
    // Made on the first call, from main, and kept until the process ends, so every test uses the
    // same folder.
    static QTemporaryDir dir;
    return dir;
}

QString settingsFile()
{
    return configHome().filePath(QStringLiteral("Tallyvane/Tallyvane.conf"));
}

} // namespace

// The window's size, place and maximised state across starts, checked through the settings file. The
// program runs on one offscreen laptop screen of 1366×768.
class TestWindowGeometry : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void firstStartFitsTheScreen();
    void sizeAndPlaceComeBack();
    void maximisedComesBackWithItsNormalSize();
    void placeNoScreenShowsIsPulledBack();

private:
    // One start of the app: its window, shown with what was remembered.
    struct Start
    {
        MyApp window;
        Start()
        {
            // Parented to the window, so it is deleted with it, and attached before show, so the
            // remembered geometry applies to the first show.
            new WindowGeometry(&window);
            window.show();
        }
    };
    // Opens the file anew each time, so it sees what the window wrote.
    static QSettings saved() { return QSettings(settingsFile(), QSettings::IniFormat); }
};

void TestWindowGeometry::initTestCase()
{
    QVERIFY(configHome().isValid());
    // Confirms that the screen written by main is the one in use.
    QCOMPARE(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 1366, 768));
    setupLocator();
}

void TestWindowGeometry::init()
{
    QFile::remove(settingsFile());
}

void TestWindowGeometry::firstStartFitsTheScreen()
{
    QVERIFY(!QFile::exists(settingsFile()));
    Start start;
    QVERIFY(QTest::qWaitForWindowExposed(&start.window));
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY2(available.contains(start.window.geometry()),
             qPrintable(QStringLiteral("%1x%2").arg(start.window.width()).arg(start.window.height())));
    QCOMPARE(start.window.minimumSize(), QSize(1024, 640));
    QVERIFY(start.window.width() >= 1024 && start.window.height() >= 640);
    // With nothing saved, the window is centred on the available area.
    QCOMPARE(start.window.geometry().center(), available.center());
    // A tiny screen still gets the minimum: the screens stay usable, the window scrolls off instead.
    QCOMPARE(WindowGeometry::firstStartSize(QSize(1280, 800), QSize(1024, 640), QRect(0, 0, 800, 600)),
             QSize(1024, 640));
}

void TestWindowGeometry::sizeAndPlaceComeBack()
{
    {
        Start first;
        QVERIFY(QTest::qWaitForWindowExposed(&first.window));
        first.window.setGeometry(QRect(40, 30, 1100, 700));
        // QTRY because the platform applies the new geometry asynchronously.
        QTRY_COMPARE(first.window.geometry(), QRect(40, 30, 1100, 700));
        first.window.close();
    }
    // Once the first window has closed and been destroyed, its geometry is in the file.
    QVERIFY(QFile::exists(settingsFile()));
    QCOMPARE(saved().value("window/x").toInt(), 40);
    QCOMPARE(saved().value("window/y").toInt(), 30);
    QCOMPARE(saved().value("window/width").toInt(), 1100);
    QCOMPARE(saved().value("window/height").toInt(), 700);
    QCOMPARE(saved().value("window/maximized").toBool(), false);

    Start second;
    QVERIFY(QTest::qWaitForWindowExposed(&second.window));
    QCOMPARE(second.window.geometry(), QRect(40, 30, 1100, 700));
    QVERIFY(!second.window.isMaximized());
}

void TestWindowGeometry::maximisedComesBackWithItsNormalSize()
{
    {
        Start first;
        QVERIFY(QTest::qWaitForWindowExposed(&first.window));
        first.window.setGeometry(QRect(60, 50, 1050, 660));
        QTRY_COMPARE(first.window.geometry(), QRect(60, 50, 1050, 660));
        first.window.showMaximized();
        QTRY_VERIFY(first.window.isMaximized());
        first.window.close();
    }
    QCOMPARE(saved().value("window/maximized").toBool(), true);
    // The saved size is the normal size set before maximising, not the maximised one.
    QCOMPARE(saved().value("window/width").toInt(), 1050);
    QCOMPARE(saved().value("window/height").toInt(), 660);

    Start second;
    QVERIFY(QTest::qWaitForWindowExposed(&second.window));
    QVERIFY(second.window.isMaximized());
    // Leaving the maximised state must give back the remembered normal geometry.
    second.window.showNormal();
    QTRY_COMPARE(second.window.geometry(), QRect(60, 50, 1050, 660));
}

void TestWindowGeometry::placeNoScreenShowsIsPulledBack()
{
    {
        // Remembered on a second screen that is gone now.
        QSettings settings = saved();
        // An x of 3000 lies past the right edge of the 1366-wide screen.
        settings.setValue("window/x", 3000);
        settings.setValue("window/y", 200);
        settings.setValue("window/width", 1200);
        settings.setValue("window/height", 700);
        settings.setValue("window/maximized", false);
    }
    // The QSettings was destroyed at the end of the block, which writes the values out before the
    // window reads them.
    Start start;
    QVERIFY(QTest::qWaitForWindowExposed(&start.window));
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY(available.contains(start.window.geometry()));
    // The remembered width is kept, and the window is moved wholly into the available area.
    QCOMPARE(start.window.size(), QSize(1200, 691));
}

// A custom main is needed because the environment must be set before QApplication is built.
int main(int argc, char *argv[])
{
    // Before the application reads them: the user's config folder and one laptop-sized screen.
    if (!configHome().isValid())
        qFatal("no temporary folder");
    // The program's settings go to the temporary folder instead of the user's.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome().path()));
    const QString screens = configHome().filePath(QStringLiteral("screens.json"));
    QFile screenFile(screens);
    // Describes one screen at 96 dpi with pixel ratio 1, so sizes in the tests are plain pixels; a
    // failed open or write stops the run.
    if (!screenFile.open(QIODevice::WriteOnly)
        || screenFile.write(R"({"screens":[{"name":"laptop","x":0,"y":0,"width":1366,"height":768,)"
                            R"("logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})")
               < 0)
        qFatal("cannot write the screen configuration");
    screenFile.close();
    // The offscreen platform reads its screens from that file.
    qputenv("QT_QPA_PLATFORM", QFile::encodeName(QStringLiteral("offscreen:configfile=") + screens));
    QApplication app(argc, argv);
    TestWindowGeometry test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_window_geometry.moc"
