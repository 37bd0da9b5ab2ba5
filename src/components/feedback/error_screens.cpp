/*
 * Defines the four fixed error and empty-state views as preset contents of ErrorScreenBase and
 * picks one from a load's outcome. Only the network view gets an action: a retry button whose
 * click runs the given callback, if there is one. errorScreenFor inspects the exception. Null
 * means a successful but empty load, an HttpError chooses by its status, and anything else counts
 * as the backend being unreachable.
 */
#include "components/feedback/error_screens.h"

#include "backend/http_error.h"
#include "backend/outcome.h"
#include "components/feedback/retry_button.h"

namespace {

RetryButton *retryButton(std::function<void()> onRetry)
{
    auto *button = new RetryButton(QStringLiteral("Réesayez"));
    // The button is the connection's context, so the connection and the callback it holds end with
    // the button. An empty function is checked rather than called.
    QObject::connect(button, &QPushButton::clicked, button, [onRetry = std::move(onRetry)] {
        if (onRetry)
            onRetry();
    });
    return button;
}

} // namespace

NetworkErrorScreen::NetworkErrorScreen(std::function<void()> onRetry, QWidget *parent)
    : ErrorScreenBase(
        {.image = QStringLiteral("assets/no_network.png"),
         .imageWidth = 256,
         .title = QStringLiteral("Erreur de connection"),
         .description = QStringLiteral("Veuillez vérifier votre connection internet de réessayer plus tard"),
         .action = retryButton(std::move(onRetry))},
        parent)
{
    setObjectName(QStringLiteral("networkErrorScreen"));
}

WrongThingScreen::WrongThingScreen(QWidget *parent)
    : ErrorScreenBase({.image = QStringLiteral("assets/error.png"),
                       .imageWidth = 192,
                       .title = QStringLiteral("Quelque chose c'est mal passé"),
                       .description = QStringLiteral("Une erreur inatendu est survénue !")},
                      parent)
{
    setObjectName(QStringLiteral("wrongThingScreen"));
}

NotFoundScreen::NotFoundScreen(QWidget *parent)
    : ErrorScreenBase({.image = QStringLiteral("assets/empty_states.png"),
                       .imageWidth = 192,
                       .title = QStringLiteral("Non trouvé"),
                       .description = QStringLiteral("Ce element n'existe pas")},
                      parent)
{
    setObjectName(QStringLiteral("notFoundScreen"));
}

// This is the only view with no description, with a smaller title of 16 instead of the style's 20.
EmptyStateScreen::EmptyStateScreen(QWidget *parent)
    : ErrorScreenBase({.image = QStringLiteral("assets/empty_states.png"),
                       .imageWidth = 192,
                       .title = QStringLiteral("Votre liste est vide Actuelle"),
                       .titleSize = 16},
                      parent)
{
    setObjectName(QStringLiteral("emptyStateScreen"));
}

ErrorScreenBase *errorScreenFor(std::exception_ptr error, std::function<void()> onRetry, QWidget *parent)
{
    if (!error)
        return new EmptyStateScreen(parent);
    if (const std::optional<HttpError> httpError = exceptionAs<HttpError>(error)) {
        // Example: code 404 gives NotFoundScreen, while 500 or 403 gives WrongThingScreen.
        if (httpError->code() == 404)
            return new NotFoundScreen(parent);
        return new WrongThingScreen(parent);
    }
    // onRetry is handed on only here, and the other views carry no action.
    return new NetworkErrorScreen(std::move(onRetry), parent);
}
