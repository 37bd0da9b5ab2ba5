/*
 * Defers each selection change through a queued invocation. _closed is checked both when queuing
 * and when delivering, so dispose also drops values that are already queued.
 */
#include "shell/side_bar_bloc.h"

#include <QMetaObject>

SideBarBloc::SideBarBloc(QObject *parent) : QObject(parent) { }

void SideBarBloc::change(std::optional<int> itemIndex, std::optional<int> groupIndex)
{
    if (_closed)
        return;
    const SideBarChangedData data{itemIndex, groupIndex};
    QMetaObject::invokeMethod(
        this,
        [this, data] {
            if (!_closed)
                Q_EMIT changed(data);
        },
        Qt::QueuedConnection);
}

void SideBarBloc::dispose()
{
    _closed = true;
}
