#pragma once

#include <QIcon>
#include <QStringList>

// The application icon at every size packaged in the resources (the desktop entry's icon), for title bars
// and task switchers.
QIcon applicationIcon();
// Its images, as asset paths: to preload them.
QStringList applicationIconAssets();
