#pragma once

#include "components/theme.h"

#include <QList>
#include <QObject>

// Holder of the current theme mode. Changes are delivered on a later turn of the event loop, never from
// inside the emitting call.
class ThemeSwitcherBloc : public QObject
{
    Q_OBJECT
public:
    explicit ThemeSwitcherBloc(QObject *parent = nullptr);

    const QList<ThemeMode> &modes() const { return _modes; }
    int index() const { return _index; }
    ThemeMode currentMode() const { return _modes.at(_index); }

    // Selects the mode at `index` and queues one change notification.
    void change(int index);
    // Closes the stream: no further notifications.
    void dispose();

Q_SIGNALS:
    // The change stream ("listen").
    void changed(ThemeMode mode);

private:
    QList<ThemeMode> _modes{ThemeMode::Light, ThemeMode::Dark};
    int _index = 0;
    bool _closed = false;
};
