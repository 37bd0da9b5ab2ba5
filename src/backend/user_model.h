#pragma once

#include "backend/json.h"

#include <QDateTime>
#include <QString>
#include <optional>

// The signed-in user, as the backend describes it. Only fullName is shown; the rest is checked and kept.
struct UserModel
{
    QString matricule;
    QString fullName;
    QString phoneNumber;
    bool isFemale = false;
    std::optional<QDateTime> registerAt;
    QString id; // "_id"

    // Throws JsonTypeError for a mistyped member, JsonFormatError for an unparsable "registerAt".
    static UserModel fromJson(const Json &object);
};
