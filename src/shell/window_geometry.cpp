/*
 * Saves and restores a top-level window's normal geometry and its maximised flag under one
 * settings group. The constructor restores at once, then filters the window's events so that its
 * Close event triggers the save. Restoring keeps the saved rectangle only when some screen's free
 * area shows enough of its top strip. Otherwise the window is centred on the primary screen at a
 * size from `firstStartSize`, clamped so that its top-left stays inside the free area.
 */
#include "shell/window_geometry.h"

#include "platform/user_settings.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

const QString groupKey = QStringLiteral("window");
const QString xKey = QStringLiteral("x");
const QString yKey = QStringLiteral("y");
const QString widthKey = QStringLiteral("width");
const QString heightKey = QStringLiteral("height");
const QString maximizedKey = QStringLiteral("maximized");

// What is left around a first window, so that the desktop's panels and the window's frame fit.
constexpr double firstStartScreenShare = 0.9;

// The screen whose free area shows enough of `frame` to grab its title bar, if any.
QScreen *screenShowing(const QRect &frame)
{
    // A screen counts only when at least 100×20 pixels of this 40-pixel top strip lie in its free
    // area. For example, a frame whose left edge is 60 pixels from a screen's right edge shows it
    // only 60 pixels wide, so that screen is passed over.
    const QRect titleBar(frame.topLeft(), QSize(frame.width(), 40));
    for (QScreen *screen : QGuiApplication::screens()) {
        const QRect seen = screen->availableGeometry().intersected(titleBar);
        if (seen.width() >= 100 && seen.height() >= 20)
            return screen;
    }
    return nullptr;
}

} // namespace

WindowGeometry::WindowGeometry(QWidget *window) : QObject(window), _window(window)
{
    _restore();
    window->installEventFilter(this);
}

QSize WindowGeometry::firstStartSize(QSize designSize, QSize minimum, QRect available)
{
    // Example: a 1920×1040 free area gives room of 1728×936, so a 1600×1000 design size becomes
    // 1600×936. Each side then grows back to the minimum wherever the minimum is larger.
    const QSize room = (QSizeF(available.size()) * firstStartScreenShare).toSize();
    return designSize.boundedTo(room).expandedTo(minimum);
}

bool WindowGeometry::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _window && event->type() == QEvent::Close)
        _save();
    return QObject::eventFilter(watched, event);
}

void WindowGeometry::_restore()
{
    QSettings settings = userSettings();
    settings.beginGroup(groupKey);
    // Missing keys read as 0, so with nothing saved the rectangle is 0×0 and invalid, which sends
    // restoring down the first-start branch.
    const QRect saved(settings.value(xKey).toInt(), settings.value(yKey).toInt(), settings.value(widthKey).toInt(),
                      settings.value(heightKey).toInt());
    const bool maximized = settings.value(maximizedKey).toBool();

    if (QScreen *screen = saved.isValid() ? screenShowing(saved) : nullptr) {
        const QSize fitting =
            saved.size().boundedTo(screen->availableGeometry().size()).expandedTo(_window->minimumSize());
        _window->setGeometry(QRect(saved.topLeft(), fitting));
    } else {
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        // A saved size whose place no screen shows is still reused, though shrunk to fit the
        // primary screen.
        QRect centred(QPoint(), firstStartSize(saved.isValid() ? saved.size() : _window->size(), _window->minimumSize(),
                                               available));
        centred.moveCenter(available.center());
        // Centring a window that is larger than the free area puts its top-left outside it.
        // Clamping keeps the title bar reachable.
        centred.moveTopLeft(QPoint(qMax(centred.left(), available.left()), qMax(centred.top(), available.top())));
        _window->setGeometry(centred);
    }
    if (maximized)
        _window->setWindowState(_window->windowState() | Qt::WindowMaximized);
}

void WindowGeometry::_save() const
{
    // A maximised window keeps the size and place it returns to when it is restored.
    const bool maximized = _window->isMaximized();
    // A maximised window's geometry is the full screen, so its normal geometry is saved instead.
    // The next start then restores the old size and sets the maximised state on top of it.
    const QRect normal = maximized ? _window->normalGeometry() : _window->geometry();
    QSettings settings = userSettings();
    settings.beginGroup(groupKey);
    settings.setValue(xKey, normal.x());
    settings.setValue(yKey, normal.y());
    settings.setValue(widthKey, normal.width());
    settings.setValue(heightKey, normal.height());
    settings.setValue(maximizedKey, maximized);
}
