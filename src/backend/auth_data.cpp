/*
 * Converts the session record between JSON and AuthData; fromJson accepts only an object whose
 * "_id" and "accessToken" are texts, and toMap writes both back.
 */
#include "backend/auth_data.h"

AuthData AuthData::fromJson(const Json &object)
{
    JsonReader::requireObject(object, "AuthData");
    AuthData result;
    result.id = JsonReader::requireText(object, "_id");
    result.accessToken = JsonReader::requireText(object, "accessToken");
    return result;
}

Json AuthData::toMap() const
{
    Json map = Json::object();
    map["_id"] = JsonReader::toStdString(id);
    map["accessToken"] = JsonReader::toStdString(accessToken);
    return map;
}
