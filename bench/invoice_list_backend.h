#pragma once

#include <QByteArray>
#include <httplib.h>
#include <thread>

// A cpp-httplib server on loopback, in this process, that answers every request for the invoice list
// with `reply` (sent without a copy; it must outlive the server). The app's requests go to it, with a
// session in the registry.
class InvoiceListBackend
{
public:
    explicit InvoiceListBackend(const QByteArray &reply);
    ~InvoiceListBackend();
    InvoiceListBackend(const InvoiceListBackend &) = delete;
    InvoiceListBackend &operator=(const InvoiceListBackend &) = delete;

    // The type the backend sends, and one the server does not compress.
    static constexpr const char *contentType = "application/json; charset=utf-8";

private:
    httplib::Server _server;
    std::thread _thread;
};
