#pragma once

#include <QString>
#include <atomic>
#include <functional>
#include <httplib.h>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// One request as the server received it.
struct RecordedRequest
{
    std::string method;
    std::string target; // path and query exactly as sent, percent-escapes untouched
    std::string path;   // decoded path
    httplib::Headers headers;
    std::string body;
    std::vector<httplib::MultipartFormData> parts; // in the order they were sent

    std::string header(const std::string &name) const;
    bool hasHeader(const std::string &name) const;
};

// A real HTTP server on an ephemeral loopback port, run in its own thread, that records every request
// and answers with the handlers the test installs. Unhandled requests get 404 {"code":"not_found"}.
class RecordingServer
{
public:
    using Handler = std::function<void(const httplib::Request &, httplib::Response &)>;

    RecordingServer();
    // Serves HTTPS with the certificate chain and private key of these PEM files.
    RecordingServer(const std::string &certificateFile, const std::string &keyFile);
    ~RecordingServer();
    RecordingServer(const RecordingServer &) = delete;
    RecordingServer &operator=(const RecordingServer &) = delete;

    int port() const { return _port; }
    QString baseUrl() const;
    // Sends the client's requests here (BackendClient::setBaseUrlForTesting).
    void makeCurrent() const;

    // `pattern` is a regular expression over the decoded path, as cpp-httplib takes it.
    void on(const std::string &method, const std::string &pattern, Handler handler);
    void reply(const std::string &method, const std::string &pattern, int status, std::string body,
               std::string contentType = "application/json");
    // Accepts the request and answers only when the server stops.
    void hang(const std::string &method, const std::string &pattern);

    std::vector<RecordedRequest> requests() const;
    size_t requestCount() const;
    RecordedRequest lastRequest() const;
    void clearRequests();
    // True when no request beyond those received so far arrives while the client settles (see staysQuiet).
    [[nodiscard]] bool receivesNothingMore() const;

private:
    RecordingServer(std::unique_ptr<httplib::Server> server, QString scheme);
    void _record(const httplib::Request &request, std::vector<httplib::MultipartFormData> parts);
    void _answer(const httplib::Request &request, httplib::Response &response);

    std::unique_ptr<httplib::Server> _server;
    QString _scheme;
    std::thread _thread;
    int _port = 0;
    mutable std::mutex _mutex;
    std::vector<RecordedRequest> _requests;
    std::vector<std::pair<std::string, std::pair<std::string, Handler>>> _handlers;
    std::shared_ptr<std::atomic_bool> _stopping = std::make_shared<std::atomic_bool>(false);
};

// Holds every request to `pattern` unanswered until release() (or its end), then answers as given.
class HeldReply
{
public:
    HeldReply(RecordingServer &server, const std::string &method, const std::string &pattern, int status,
              std::string body);
    ~HeldReply() { release(); }
    void release() { *_released = true; }

private:
    std::shared_ptr<std::atomic_bool> _released = std::make_shared<std::atomic_bool>(false);
};

// An address where nothing listens: requests to it fail as an unreachable backend.
QString closedPortBaseUrl();
