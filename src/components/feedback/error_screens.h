#pragma once

#include "components/feedback/error_screen_base.h"

#include <exception>
#include <functional>

// The backend could not be reached: "Erreur de connection", with a "Réesayez" button running `onRetry`.
class NetworkErrorScreen : public ErrorScreenBase
{
    Q_OBJECT
public:
    explicit NetworkErrorScreen(std::function<void()> onRetry, QWidget *parent = nullptr);
};

// The backend refused the load: "Quelque chose c'est mal passé".
class WrongThingScreen : public ErrorScreenBase
{
    Q_OBJECT
public:
    explicit WrongThingScreen(QWidget *parent = nullptr);
};

// The backend does not know the element (404): "Non trouvé".
class NotFoundScreen : public ErrorScreenBase
{
    Q_OBJECT
public:
    explicit NotFoundScreen(QWidget *parent = nullptr);
};

// The load gave an empty list: "Votre liste est vide Actuelle".
class EmptyStateScreen : public ErrorScreenBase
{
    Q_OBJECT
public:
    explicit EmptyStateScreen(QWidget *parent = nullptr);
};

// The view for a load that ended without content: EmptyStateScreen when it succeeded with an empty list
// (`error` null); NotFoundScreen for an HttpError 404; WrongThingScreen for any other HttpError;
// NetworkErrorScreen, retrying with `onRetry`, for anything else (the backend unreachable, ...).
ErrorScreenBase *errorScreenFor(std::exception_ptr error, std::function<void()> onRetry, QWidget *parent = nullptr);
