#include "backend/api.h"

#include "backend/backend_client.h"
#include "backend/utils.h"

QCoro::Task<AuthData> Api::authenticate(QString matricule, QString password)
{
    const HeaderList headers{{QByteArrayLiteral("Authorization"), Utils::buildBasicAuthorization(matricule, password)}};
    const HttpReply reply = co_await BackendClient::get(QByteArrayLiteral("/api/v1/authenticate"), headers);
    co_return AuthData::fromJson(JsonReader::parse(reply.text()));
}

QCoro::Task<UserModel> Api::getUser(QString id)
{
    const HeaderList headers = Utils::getRequestHeader();
    const HttpReply reply = co_await BackendClient::get("/api/v1/users/" + Utils::encodePathSegment(id), headers);
    co_return UserModel::fromJson(JsonReader::parse(reply.text()));
}
