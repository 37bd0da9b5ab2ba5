#pragma once

class QWidget;

// Whether a screen that started some work is still shown when the work ends: it exists and, when it is a
// navigator's page, its route is still in that navigator's stack (a popped page lingers until deleted).
// A page covered by another one is still shown. Pass a QPointer: a deleted page is null.
bool isStillShown(const QWidget *page);
