/*
 * Builds a UserModel from a JSON object whose four text and boolean members and "_id" are
 * required. An optional "registerAt" must parse as ISO 8601.
 */
#include "backend/user_model.h"

#include "backend/errors.h"
#include "backend/iso_date_time.h"

UserModel UserModel::fromJson(const Json &object)
{
    JsonReader::requireObject(object, "UserModel");
    UserModel user;
    user.matricule = JsonReader::requireText(object, "matricule");
    user.fullName = JsonReader::requireText(object, "fullName");
    user.phoneNumber = JsonReader::requireText(object, "phoneNumber");
    user.isFemale = JsonReader::requireBool(object, "isFemale");
    // When "registerAt" is absent, it stays nullopt. When it is present, it must be a valid date.
    if (const std::optional<QString> registerAt = JsonReader::optionalText(object, "registerAt")) {
        const QDateTime parsed = parseIsoDateTime(*registerAt);
        if (!parsed.isValid())
            throw JsonFormatError(QStringLiteral("member \"registerAt\": not an ISO 8601 date: %1").arg(*registerAt));
        user.registerAt = parsed;
    }
    // "_id" is read last, so a problem with any earlier member is reported first.
    user.id = JsonReader::requireText(object, "_id");
    return user;
}
