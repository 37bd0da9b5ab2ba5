#pragma once

#include "http/dev_server.h"

#include <QString>
#include <QTemporaryDir>
#include <atomic>
#include <httplib.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

// The devserver running in a thread of the test process, on a free loopback port, over a database in a
// temporary folder, with a clock the test moves by hand.
class InProcessDevServer
{
public:
    static constexpr std::int64_t startTime = 1709971200; // 2024-03-09T08:00:00Z

    explicit InProcessDevServer(devserver::ServerConfig config = {});
    ~InProcessDevServer();

    int port() const { return _port; }
    devserver::DevServer &server() { return *_server; }
    void advanceClock(std::int64_t seconds) { _now += seconds; }
    // A client of this server; each request opens its own connection.
    httplib::Client client() const;

    // A user added straight into the database; returns its public id.
    std::string addUser(const std::string &matricule, const std::string &password);
    // The access token of a successful sign-in (fails the test otherwise, returning an empty text).
    std::string signIn(const std::string &matricule, const std::string &password) const;

private:
    QTemporaryDir _folder;
    std::atomic<std::int64_t> _now{startTime};
    std::unique_ptr<devserver::DevServer> _server;
    int _port = 0;
    std::thread _thread;
};

httplib::Headers bearer(const std::string &token);
// The "code" of a JSON error reply, or what is wrong with the reply when it is not one.
QString errorCode(const httplib::Result &reply);
// The "data" member of a JSON error reply.
nlohmann::ordered_json errorData(const httplib::Result &reply);
// The "file"/"files" part of an upload, named like the client names it.
httplib::MultipartFormData filePart(const std::string &name, const std::string &bytes,
                                    const std::string &fileName = "classeur.xlsx");

// Test comparisons and messages work on QString.
inline QString q(const std::string &text)
{
    return QString::fromStdString(text);
}
// The compact JSON text of a value, members in the order they came.
inline QString jsonText(const nlohmann::ordered_json &value)
{
    return q(value.dump());
}
