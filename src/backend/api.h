#pragma once

#include "backend/auth_data.h"
#include "backend/user_model.h"

#include <QCoroTask>

// One static asynchronous operation per backend endpoint. Failure statuses raise HttpError, an
// unreachable backend SocketFailure; decode errors pass through unchanged.
class Api
{
public:
    // Basic credentials only: never the bearer token of a registered session.
    static QCoro::Task<AuthData> authenticate(QString matricule, QString password);
    static QCoro::Task<UserModel> getUser(QString id);
};
