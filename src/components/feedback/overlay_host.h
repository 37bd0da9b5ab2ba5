#pragma once

class QWidget;

// Where transient entries (notification cards, message bars) of `context` go: the navigator holding it
// (the inner one for a workflow screen), or its window when it lies in no navigator.
QWidget *overlayHost(QWidget *context);
