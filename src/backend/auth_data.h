#pragma once

#include "backend/json.h"

#include <QString>

// The session record: who is signed in and the bearer token every authenticated request presents.
struct AuthData
{
    QString id;          // "_id"
    QString accessToken; // "accessToken"

    // Throws JsonTypeError unless both members are texts.
    static AuthData fromJson(const Json &object);
    // "_id" first, then "accessToken": the stored session is written in this order.
    Json toMap() const;

    bool operator==(const AuthData &) const = default;
};
