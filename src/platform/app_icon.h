#pragma once

#include <QIcon>

// The application icon at every size packaged in the resources (the desktop entry's icon), for title bars
// and task switchers.
QIcon applicationIcon();
