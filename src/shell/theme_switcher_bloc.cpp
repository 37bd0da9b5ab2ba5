/*
 * Stores the chosen theme index and posts its mode as a queued `changed` signal. The posted call
 * emits only if `dispose` has not run by the time it executes.
 */
#include "shell/theme_switcher_bloc.h"

#include <QMetaObject>

ThemeSwitcherBloc::ThemeSwitcherBloc(QObject *parent) : QObject(parent) { }

void ThemeSwitcherBloc::change(int index)
{
    if (_closed || index < 0 || index >= _modes.size())
        return;
    _index = index;
    const ThemeMode mode = _modes.at(index);
    QMetaObject::invokeMethod(
        this,
        [this, mode] {
            if (!_closed)
                Q_EMIT changed(mode);
        },
        Qt::QueuedConnection);
}

void ThemeSwitcherBloc::dispose()
{
    _closed = true;
}
