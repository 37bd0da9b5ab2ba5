#pragma once

#include <functional>

class QWidget;

// Runs `callback` on the event-loop turn after `widget` has first been painted, so that work started
// there never delays the frame that shows the widget. Nothing runs if the widget goes away first.
void afterFirstFrame(QWidget *widget, std::function<void()> callback);
