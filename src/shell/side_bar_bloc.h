#pragma once

#include "shell/side_bar_changed_data.h"

#include <QObject>

// The side bar's selection stream. Navigator events arrive while the navigator is updating its stack, so
// every value is delivered on a later turn of the event loop, in the order emitted.
class SideBarBloc : public QObject
{
    Q_OBJECT
public:
    explicit SideBarBloc(QObject *parent = nullptr);

    // Queues one value; either index may be empty (both empty: nothing selected).
    void change(std::optional<int> itemIndex, std::optional<int> groupIndex);
    // Closes the stream: nothing queued or emitted afterwards is delivered.
    void dispose();

Q_SIGNALS:
    // The selection stream ("listen").
    void changed(const SideBarChangedData &data);

private:
    bool _closed = false;
};
