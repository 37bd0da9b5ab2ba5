/*
 * Runs a cpp-httplib server, over HTTP or HTTPS, on its own thread. Every GET, POST, PUT and
 * DELETE goes first to _record and then to _answer. _answer looks the request up among the test's
 * handlers, newest first, and falls back to a 404. The request list and the handler list are
 * shared by the server thread and the test thread, so one mutex guards both. Shared atomic flags
 * let the handlers from hang() and HeldReply end their waits. The destructor sets the stop flag
 * before it stops the server and joins its thread.
 */
#include "support/recording_server.h"

#include "backend/backend_client.h"
#include "support/quiet.h"

#include <QTcpServer>
#include <chrono>
#include <regex>

std::string RecordedRequest::header(const std::string &name) const
{
    const auto it = headers.find(name); // the header map compares names case-insensitively
    return it == headers.end() ? std::string() : it->second;
}

bool RecordedRequest::hasHeader(const std::string &name) const
{
    return headers.find(name) != headers.end();
}

RecordingServer::RecordingServer() : RecordingServer(std::make_unique<httplib::Server>(), QStringLiteral("http")) { }

RecordingServer::RecordingServer(const std::string &certificateFile, const std::string &keyFile)
    : RecordingServer(std::make_unique<httplib::SSLServer>(certificateFile.c_str(), keyFile.c_str()),
                      QStringLiteral("https"))
{ }

RecordingServer::RecordingServer(std::unique_ptr<httplib::Server> server, QString scheme)
    : _server(std::move(server)), _scheme(std::move(scheme))
{
    // is_valid() is false when the SSL server could not load its certificate or key.
    if (!_server->is_valid())
        qFatal("test server: certificate or key not loaded");
    // Idle kept-alive connections are dropped after one second.
    _server->set_keep_alive_timeout(1);
    const auto dispatch = [this](const httplib::Request &request, httplib::Response &response) {
        // request.files is keyed by part name, so here the parts come in name order rather than in
        // the order they were sent.
        std::vector<httplib::MultipartFormData> parts;
        for (const auto &[name, part] : request.files)
            parts.push_back(part);
        _record(request, std::move(parts));
        _answer(request, response);
    };
    // POST bodies are read here rather than by the library, so that multipart parts keep the order they
    // were sent in and a form without any part is recorded instead of being refused with a 400.
    const auto dispatchWithBody = [this](const httplib::Request &request, httplib::Response &response,
                                         const httplib::ContentReader &reader) {
        // The request arrives const, so a copy receives the body or the parts read below.
        httplib::Request complete = request;
        std::vector<httplib::MultipartFormData> parts;
        if (request.is_multipart_form_data()) {
            // The first callback runs once for each part's headers and starts a new entry; the
            // second appends each content chunk to the most recent entry. Returning true keeps
            // reading.
            reader(
                [&](const httplib::MultipartFormData &header) {
                    parts.push_back(header);
                    return true;
                },
                [&](const char *data, size_t length) {
                    parts.back().content.append(data, length);
                    return true;
                });
            // Handlers that look at request.files see the same parts that were recorded.
            for (const httplib::MultipartFormData &part : parts)
                complete.files.emplace(part.name, part);
            response.status = -1; // the library marks a form without parts as a 400; the handlers answer here

        } else {
            reader([&](const char *data, size_t length) {
                complete.body.append(data, length);
                return true;
            });
        }
        _record(complete, std::move(parts));
        _answer(complete, response);
    };
    // A catch-all pattern sends every path to the same two dispatchers, so each request is
    // recorded and the routing is done by _answer.
    _server->Get(".*", dispatch);
    _server->Post(".*", dispatchWithBody);
    _server->Put(".*", dispatch);
    _server->Delete(".*", dispatch);
    // Binding before the thread starts makes the port known as soon as the constructor returns.
    _port = _server->bind_to_any_port("127.0.0.1");
    _thread = std::thread([this] { _server->listen_after_bind(); });
    // Waiting here keeps the client's first request from being refused before the server thread
    // listens.
    while (!_server->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void RecordingServer::_answer(const httplib::Request &request, httplib::Response &response)
{
    Handler handler;
    {
        std::lock_guard lock(_mutex);
        for (auto it = _handlers.rbegin(); it != _handlers.rend(); ++it) {
            // Reverse order lets a later registration override an earlier one. After reply("GET",
            // "/a.*", 200, ...) and then reply("GET", "/a/b", 500, ...), /a/b gets 500 and /a/c
            // gets 200. regex_match must match the whole path.
            if (it->first == request.method && std::regex_match(request.path, std::regex(it->second.first))) {
                handler = it->second.second;
                break;
            }
        }
    }
    if (handler) {
        // The handler was copied under the lock and runs outside it, so a handler that waits does
        // not block on(), requests() or other recordings.
        handler(request, response);
    } else {
        response.status = 404;
        response.set_content(R"({"code":"not_found"})", "application/json");
    }
}

RecordingServer::~RecordingServer()
{
    *_stopping = true;
    _server->stop();
    _thread.join();
}

QString RecordingServer::baseUrl() const
{
    return QStringLiteral("%1://127.0.0.1:%2").arg(_scheme).arg(_port);
}

void RecordingServer::makeCurrent() const
{
    BackendClient::setBaseUrlForTesting(baseUrl());
}

void RecordingServer::on(const std::string &method, const std::string &pattern, Handler handler)
{
    std::lock_guard lock(_mutex);
    _handlers.push_back({method, {pattern, std::move(handler)}});
}

void RecordingServer::reply(const std::string &method, const std::string &pattern, int status, std::string body,
                            std::string contentType)
{
    on(method, pattern, [status, body, contentType](const httplib::Request &, httplib::Response &response) {
        response.status = status;
        response.set_content(body, contentType.c_str());
    });
}

void RecordingServer::hang(const std::string &method, const std::string &pattern)
{
    // The handler holds its own share of the flag, so it reads valid memory on the server thread.
    on(method, pattern, [stopping = _stopping](const httplib::Request &, httplib::Response &response) {
        while (!*stopping)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        response.status = 503;
    });
}

void RecordingServer::_record(const httplib::Request &request, std::vector<httplib::MultipartFormData> parts)
{
    RecordedRequest recorded;
    recorded.method = request.method;
    recorded.target = request.target;
    recorded.path = request.path;
    recorded.headers = request.headers;
    recorded.body = request.body;
    recorded.parts = std::move(parts);
    // The record is built outside the lock; only the push needs it.
    std::lock_guard lock(_mutex);
    _requests.push_back(std::move(recorded));
}

std::vector<RecordedRequest> RecordingServer::requests() const
{
    std::lock_guard lock(_mutex);
    // Returns a copy, so the test can iterate over it while the server thread keeps recording.
    return _requests;
}

size_t RecordingServer::requestCount() const
{
    std::lock_guard lock(_mutex);
    return _requests.size();
}

RecordedRequest RecordingServer::lastRequest() const
{
    std::lock_guard lock(_mutex);
    // With nothing recorded, the result is an empty RecordedRequest whose fields are all empty.
    return _requests.empty() ? RecordedRequest{} : _requests.back();
}

bool RecordingServer::receivesNothingMore() const
{
    // Takes the count now and waits for it to grow during the quiet spell.
    const size_t received = requestCount();
    return staysQuiet([this, received] { return requestCount() > received; });
}

void RecordingServer::clearRequests()
{
    std::lock_guard lock(_mutex);
    _requests.clear();
}

HeldReply::HeldReply(RecordingServer &server, const std::string &method, const std::string &pattern, int status,
                     std::string body)
{
    server.on(method, pattern,
              [released = _released, status, body](const httplib::Request &, httplib::Response &response) {
                  // Even if it is never released, the handler answers after 30 seconds.
                  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
                  while (!*released && std::chrono::steady_clock::now() < deadline)
                      std::this_thread::sleep_for(std::chrono::milliseconds(5));
                  response.status = status;
                  response.set_content(body, "application/json");
              });
}

QString closedPortBaseUrl()
{
    // Bind, note the port, close: nothing listens there afterwards.
    QTcpServer probe;
    // Port 0 makes the system choose a port that is free at this moment.
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}
