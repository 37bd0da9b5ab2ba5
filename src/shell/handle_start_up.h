#pragma once

#include <QCoroTask>

// The start-up decision: no stored session opens "login"; otherwise the session is registered, the user
// fetched and registered, and "/" opens the main page on "home". Completes once it has pushed its route;
// fails with the error of the step that failed (reading the session, fetching the user, pushing "/").
QCoro::Task<void> handleStartUp();
