/*
 * Checks whether a captured exception holds a SocketFailure.
 */
#include "backend/errors.h"

#include "backend/outcome.h"

bool isSocketFailure(const std::exception_ptr &error)
{
    return exceptionAs<SocketFailure>(error).has_value();
}
