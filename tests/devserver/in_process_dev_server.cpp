/*
 * Runs the devserver on a background thread of the test process and gives tests helpers to reach
 * it over HTTP. The constructor forces a loopback host, a system-chosen port, a database file in a
 * private temporary folder and a clock read from the atomic _now. It binds before starting the
 * thread so the port is known, then waits for the server to report that it is running; the
 * destructor stops the server and joins the thread. Free functions build bearer headers and upload
 * parts, and pull the code or data out of JSON error replies.
 */
#include "in_process_dev_server.h"

#include <QTest>
#include <chrono>
#include <nlohmann/json.hpp>

InProcessDevServer::InProcessDevServer(devserver::ServerConfig config)
{
    if (!_folder.isValid())
        qFatal("no temporary folder");
    config.host = "127.0.0.1";
    // Port 0 lets the system pick a free port, and bind returns the one it chose.
    config.port = 0;
    config.database = _folder.filePath("devserver.sqlite").toStdString();
    // The clock reads an atomic counter because the server thread reads it while the test thread
    // moves it with advanceClock.
    config.clock = [this] { return _now.load(); };
    _server = std::make_unique<devserver::DevServer>(std::move(config));
    _port = _server->bind();
    _thread = std::thread([this] { _server->listen(); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Polls every millisecond for at most five seconds, so the first request does not race the
    // server's start.
    while (!_server->isRunning()) {
        if (std::chrono::steady_clock::now() > deadline)
            qFatal("the devserver did not start");
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

InProcessDevServer::~InProcessDevServer()
{
    // stop comes before join, because join waits for listen to return on the server thread.
    _server->stop();
    _thread.join();
}

httplib::Client InProcessDevServer::client() const
{
    httplib::Client client("127.0.0.1", _port);
    client.set_connection_timeout(std::chrono::seconds(5));
    client.set_read_timeout(std::chrono::seconds(60));
    return client;
}

std::string InProcessDevServer::addUser(const std::string &matricule, const std::string &password)
{
    return _server->accounts().create({matricule, "Test " + matricule, "+225 01 02 03 04", false, password}).publicId;
}

std::string InProcessDevServer::signIn(const std::string &matricule, const std::string &password) const
{
    auto http = client();
    httplib::Headers headers;
    headers.emplace(httplib::make_basic_authentication_header(matricule, password));
    const auto reply = http.Get("/api/v1/authenticate", headers);
    // qFail records the failure and returns, so execution continues here and the caller receives
    // an empty token.
    if (!reply || reply->status != 200) {
        QTest::qFail("sign-in refused", __FILE__, __LINE__);
        return {};
    }
    return nlohmann::json::parse(reply->body).at("accessToken").get<std::string>();
}

httplib::Headers bearer(const std::string &token)
{
    return {{"Authorization", "Bearer " + token}};
}

httplib::MultipartFormData filePart(const std::string &name, const std::string &bytes, const std::string &fileName)
{
    return {name, bytes, fileName, "application/xlsx"};
}

QString errorCode(const httplib::Result &reply)
{
    if (!reply)
        return "no reply";
    // The content type must match exactly, charset included; anything else is reported as the type
    // that was received.
    if (reply->get_header_value("Content-Type") != "application/json; charset=utf-8")
        return q("content type " + reply->get_header_value("Content-Type"));
    // A JSON reply without a "code" member gives "no code".
    return q(nlohmann::json::parse(reply->body).value("code", "no code"));
}

nlohmann::ordered_json errorData(const httplib::Result &reply)
{
    if (!reply)
        return nullptr;
    // A reply without a "data" member gives a JSON null, as does no reply at all.
    return nlohmann::ordered_json::parse(reply->body).value("data", nlohmann::ordered_json());
}
