// Linked into the application for the accessibility memory benchmark: the backend address comes from
// TALLYVANE_BENCH_BASE_URL, so the stand-in backend can listen on a free port.

#include "backend/backend_client.h"

#include <QCoreApplication>

namespace {

void baseUrlFromEnvironment()
{
    const QString baseUrl = qEnvironmentVariable("TALLYVANE_BENCH_BASE_URL");
    if (!baseUrl.isEmpty())
        BackendClient::setBaseUrlForTesting(baseUrl);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(baseUrlFromEnvironment)
