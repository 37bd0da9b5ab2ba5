#pragma once

#include <QCoroTask>
#include <QString>

// The start-up decision: no stored session opens "login"; otherwise the session is registered, the user
// fetched and registered, and "/" opens the main page on "home". Completes once it has pushed its route;
// fails with the error of the step that failed (reading the session, fetching the user, pushing "/").
QCoro::Task<void> handleStartUp();

// The start-up decision for a screen that must end somewhere: when it fails, the reason is logged and
// `fallbackRoute` is pushed on the outer navigator instead. Never throws.
QCoro::Task<void> handleStartUpOr(QString fallbackRoute);
