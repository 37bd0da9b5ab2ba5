#include "invoice_list_backend.h"

#include "backend/auth_data.h"
#include "backend/backend_client.h"
#include "backend/unique_instance.h"

InvoiceListBackend::InvoiceListBackend(const QByteArray &reply)
{
    _server.set_keep_alive_timeout(1);
    // The handlers capture `reply` by reference and write it in the slices the server asks for, so
    // the array must outlive the server.
    _server.Get("/api/v1/factures", [&reply](const httplib::Request &, httplib::Response &response) {
        response.set_content_provider(size_t(reply.size()), contentType,
                                      [&reply](size_t offset, size_t length, httplib::DataSink &sink) {
                                          return sink.write(reply.constData() + offset, length);
                                      });
    });
    const int port = _server.bind_to_any_port("127.0.0.1");
    _thread = std::thread([this] { _server.listen_after_bind(); });
    // Spins until listening, so no request the application sends can come before the server is
    // ready.
    while (!_server.is_running())
        std::this_thread::yield();
    BackendClient::setBaseUrlForTesting(QStringLiteral("http://127.0.0.1:%1").arg(port));
    locator().update(AuthData{QStringLiteral("bench"), QStringLiteral("bench-token")});
}

InvoiceListBackend::~InvoiceListBackend()
{
    // stop() comes first: the listening thread only returns after it, so joining without it would
    // block.
    _server.stop();
    _thread.join();
}
