#pragma once

#include <QCoroTask>

// Deletes the stored session, then leaves "login" as the only route of the outer navigator. When the
// deletion fails it throws and nothing moves; the registry keeps its instances either way.
QCoro::Task<void> signOut();
