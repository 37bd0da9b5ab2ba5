/*
 * Builds the sign-in screen and runs its sign-in. Each keystroke goes to a FormValidatorBloc, and
 * every state the bloc reports comes back through FormValidatorBuilder into _apply. _apply sets
 * the field errors, enables the submit button and shows its loading state. A submit, by button or
 * Enter, runs the _submit coroutine: authenticate, store the session through AuthService, then
 * hand over to the start-up decision, with the bloc kept loading throughout. The reload button
 * removes the stored session and pushes the splash screen; the field values live in the bloc, not
 * in the page.
 */
#include "screens/login_page.h"

#include "backend/api.h"
#include "backend/auth_service.h"
#include "backend/http_error.h"
#include "backend/outcome.h"
#include "backend/secure_store.h"
#include "components/feedback/overlay_notifications.h"
#include "components/feedback/problem_cards.h"
#include "components/form/form_validator_bloc.h"
#include "components/form/form_validator_builder.h"
#include "components/form/loading_button.h"
#include "components/form/my_outline_text_field.h"
#include "components/icon_button.h"
#include "components/theme.h"
#include "navigation/navigation_service.h"
#include "navigation/navigator.h"
#include "navigation/route_names.h"
#include "platform/assets.h"
#include "platform/log.h"
#include "platform/material_icons.h"
#include "session/handle_start_up.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Keys under which the bloc holds each field's value and error; the constructor, _apply, the
// change handlers and _submit all read by them.
const QString matriculeKey = QStringLiteral("matricule");
const QString passwordKey = QStringLiteral("password");

// Share of the page's width given to the block on each resize: a 1000-pixel-wide page gives a
// 350-pixel block.
constexpr double blockWidthRatio = 0.35;
// With 100 here and a spread of 4, the card widget starts 46 pixels down and its painted body at
// 50, the middle of the logo's strip.
constexpr int logoAreaHeight = 100;
constexpr int cardSidePadding = 30;
// Margin the card widget keeps around its painted body for the shadow rings; the layouts add it
// back so the contents line up with the body, not the widget's edge.
constexpr int shadowSpread = 4;
constexpr qreal cardRadius = 12.0;

// Five characters are enough, although the message asks for six: the backend's own rule.
std::optional<QString> passwordLengthRule(const FormValue &value, const FormValues &)
{
    // An empty text passes this rule, and 1 to 4 characters fail it: "abcd" gets the message,
    // "abcde" does not.
    const QString text = std::get<QString>(value);
    if (!text.isEmpty() && text.size() < 5)
        return QStringLiteral("Votre mot de passe doit contenir au moins 6 caracteres");
    return std::nullopt;
}

const OverlayNotificationWidget &keyringMissing()
{
    // A function-local static, built on first use and kept for the program's life, so the returned
    // reference stays valid however long the card is shown.
    static const OverlayNotificationWidget card{
        MaterialIcons::lock, QColor(FeedbackColors::failure), QColor(FeedbackColors::failure),
        QStringLiteral("Session non enregistrée"),
        QStringLiteral("Aucun trousseau de clés n'est disponible sur cet ordinateur : votre session ne peut pas être "
                       "gardée en sécurité. Installez un trousseau de clés, par exemple GNOME Keyring ou KWallet, "
                       "puis reconnectez-vous.")};
    return card;
}

// A translucent white card raised by 2: a soft shadow painted around the card's own rectangle.
class TranslucentCard : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The body is inset by the spread on every side: a 400×300 widget gives a body from (4,4)
        // to (396,296), the margin holding the shadow.
        const QRectF card = QRectF(rect()).adjusted(shadowSpread, shadowSpread, -shadowSpread, -shadowSpread);
        QPainterPath body;
        body.addRoundedRect(card, cardRadius, cardRadius);
        // The shadow around the card, not under it: the card itself stays translucent.
        QPainterPath outside;
        outside.addRect(rect());
        painter.setClipPath(outside.subtracted(body));
        // Rings go from widest to narrowest, each in black at 10/255, so a pixel next to the body
        // lies under all four and one at the outer edge under one only, and the shadow fades
        // outward; the 1.5 offset lowers each ring, so the shadow reaches 2.5 pixels above the
        // body and 5.5 below.
        for (int ring = shadowSpread; ring >= 1; --ring) {
            QPainterPath shadow;
            shadow.addRoundedRect(card.adjusted(-ring, -ring + 1.5, ring, ring + 1.5), cardRadius + ring,
                                  cardRadius + ring);
            painter.fillPath(shadow, QColor(0, 0, 0, 10));
        }
        // Clipping must end before the body is filled, since the clip path excludes the body
        // itself.
        painter.setClipping(false);
        // The alpha byte 0x50 is 80 of 255: white at about 31 % opacity.
        painter.fillPath(body, QColor::fromRgba(0x50FFFFFF));
    }
};

// The card with the logo standing over its top edge: the upper half of the logo's area above the card.
class CardWithLogo : public QWidget
{
public:
    // The logo becomes a child outside the layout, so the layout places only the card; resizeEvent
    // positions the logo by hand, and raise keeps it painted above the card.
    CardWithLogo(QWidget *card, QLabel *logo) : _logo(logo)
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, logoAreaHeight / 2 - shadowSpread, 0, 0);
        layout->addWidget(card);
        logo->setParent(this);
        logo->setAlignment(Qt::AlignCenter);
        logo->raise();
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        // The label spans the full width with centred content, so the logo stays centred whatever
        // width the page fixes for the block.
        _logo->setGeometry(0, 0, width(), logoAreaHeight);
    }

private:
    QLabel *_logo;
};

} // namespace

// Both fields start as empty strings with a required message; only the password carries the extra
// length rule. The bloc is parented to the page, and the destructor still disposes of it.
LoginPage::LoginPage(QWidget *parent)
    : QWidget(parent),
      _bloc(new FormValidatorBloc(
          {{matriculeKey, ValidatorField(QString(), QStringLiteral("Veuillez renseigner le matricule"))},
           {passwordKey,
            ValidatorField(QString(), QStringLiteral("Veuillez renseigner le mot de passe"), &passwordLengthRule)}},
          this))
{
    setObjectName(QStringLiteral("loginPage"));
    setAutoFillBackground(true);

    _logo = new QLabel;
    _logo->setObjectName(QStringLiteral("logo"));
    _logo->setAccessibleName(QStringLiteral("Tallyvane"));
    _logo->setPixmap(Assets::scaledToFit(QStringLiteral("assets/logo.png"), QSize(1000, logoAreaHeight)));
    // _buildCard runs here and creates the fields and the submit button that setTabOrder uses
    // below; _apply checks for the reload button because that button is only built further down.
    auto *builder =
        new FormValidatorBuilder(_bloc, _buildCard(), [this](const FormValidatorData &data) { _apply(data); });
    _block = new CardWithLogo(builder, _logo);
    _block->setObjectName(QStringLiteral("loginBlock"));

    // Equal stretches above and below centre the block vertically, and AlignHCenter keeps the
    // block at the width resizeEvent fixes.
    auto *layout = new QVBoxLayout(this);
    layout->addStretch(1);
    layout->addWidget(_block, 0, Qt::AlignHCenter);
    layout->addStretch(1);

    // A direct child outside the layout: resizeEvent places it in the corner.
    _reloadButton = makeIconButton({.glyph = MaterialIcons::refresh,
                                    .color = Theme::current().onSurfaceVariant,
                                    .text = QStringLiteral("Recharger"),
                                    .side = 40},
                                   this);
    _reloadButton->setObjectName(QStringLiteral("reloadButton"));
    connect(_reloadButton, &QToolButton::clicked, this, &LoginPage::onReload);

    // Explicit order so Tab goes matricule, password, submit, then reload, the reload button being
    // outside any layout.
    setTabOrder(_matricule, _password);
    setTabOrder(_password, _submitButton);
    setTabOrder(_submitButton, _reloadButton);
}

LoginPage::~LoginPage()
{
    // Runs before QObject's destructor deletes the bloc along with the page's other children.
    _bloc->dispose();
}

QWidget *LoginPage::_buildCard()
{
    // Returned without a parent; the constructor hands it to FormValidatorBuilder.
    auto *card = new TranslucentCard;
    card->setObjectName(QStringLiteral("loginCard"));

    auto *title = new QLabel(QStringLiteral("Connetez vous"));
    title->setObjectName(QStringLiteral("title"));
    Navigator::markPageTitle(title);
    QFont titleFont = title->font();
    titleFont.setPixelSize(17);
    titleFont.setWeight(QFont::Bold);
    title->setFont(titleFont);
    title->setStyleSheet(QStringLiteral("color: rgba(0, 0, 0, 222);"));

    _matricule = new MyOutlineTextField(
        QString(), QStringLiteral("Matricule"), [this](const QString &text) { _onUsernameChanged(text); },
        MaterialIcons::person);
    _matricule->setObjectName(QStringLiteral("matriculeField"));
    _password = new MyOutlineTextField(QString(), QStringLiteral("Mot de passe"),
                                       [this](const QString &text) { _onPasswordChanged(text); }, MaterialIcons::lock,
                                       {.errorText = {}, .inputFormatters = {}, .obscureText = true, .hintText = {}});
    _password->setObjectName(QStringLiteral("passwordField"));

    // Enter and the button both reach _onSubmitRequested, which checks the button's enabled state,
    // so Enter does nothing whenever the button is disabled.
    _submitButton = new LoadingButton(QStringLiteral("Se connecter"));
    _submitButton->setObjectName(QStringLiteral("submitButton"));
    _submitButton->setMinimumHeight(54);
    connect(_submitButton, &QPushButton::clicked, this, &LoginPage::_onSubmitRequested);
    // Enter in either field signs in, as the button would.
    connect(_matricule->lineEdit(), &QLineEdit::returnPressed, this, &LoginPage::_onSubmitRequested);
    connect(_password->lineEdit(), &QLineEdit::returnPressed, this, &LoginPage::_onSubmitRequested);

    auto *column = new QVBoxLayout(card);
    // Side margins of 34 are the spread of 4 plus the padding of 30, so the fields sit 30 pixels
    // inside the painted body; the top and bottom margins only clear the shadow.
    column->setContentsMargins(shadowSpread + cardSidePadding, shadowSpread, shadowSpread + cardSidePadding,
                               shadowSpread);
    column->setSpacing(0);
    column->addSpacing(50);
    column->addWidget(title, 0, Qt::AlignHCenter);
    column->addSpacing(25);
    column->addWidget(_matricule);
    column->addSpacing(15);
    column->addWidget(_password);
    column->addSpacing(15);
    column->addWidget(_submitButton);
    column->addSpacing(30);
    return card;
}

void LoginPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A 1200-pixel-wide page gives a 420-pixel block.
    _block->setFixedWidth(qRound(width() * blockWidthRatio));
    // 16 pixels from the bottom-right corner; raised so that, on a small page, it paints over the
    // block rather than under it.
    _reloadButton->move(width() - _reloadButton->width() - 16, height() - _reloadButton->height() - 16);
    _reloadButton->raise();
}

void LoginPage::_apply(const FormValidatorData &data)
{
    // A key missing from data.fields yields a default field, whose error is passed on as it
    // stands.
    _matricule->setErrorText(data.fields.value(matriculeKey).error());
    _password->setErrorText(data.fields.value(passwordKey).error());
    // The button follows the bloc's validity, and _onSubmitRequested reads it back, so an invalid
    // form cannot be submitted by Enter either.
    _submitButton->setEnabled(data.isValid);
    _submitButton->setLoading(data.isLoading);
    // Reloading mid sign-in would start a second start-up beside the sign-in's own.
    if (_reloadButton)
        _reloadButton->setEnabled(!data.isLoading);
}

void LoginPage::_onUsernameChanged(const QString &text)
{
    _bloc->changeValue(matriculeKey, text);
}

void LoginPage::_onPasswordChanged(const QString &text)
{
    _bloc->changeValue(passwordKey, text);
}

void LoginPage::_onSubmitRequested()
{
    // The task is started and not awaited; this handler returns at its first suspension.
    if (_submitButton->isEnabled())
        succeedsOrLogs(QStringLiteral("sign-in"), _submit());
}

const OverlayNotificationWidget &LoginPage::_failureNotification(const std::exception_ptr &error)
{
    // Built once as a static; only an HTTP error whose body carries the code wrong_credentials
    // gets it. Every other failure, HTTP or not, gets the generic problem card.
    static const OverlayNotificationWidget wrongCredentials =
        failureCard(MaterialIcons::error, QStringLiteral("Erreur d'authentification"),
                    QStringLiteral("Nom d'utilisateur ou mot de passe incorrect"));
    const std::optional<HttpError> httpError = exceptionAs<HttpError>(error);
    if (httpError && httpError->data() && httpError->data()->code == QStringLiteral("wrong_credentials"))
        return wrongCredentials;
    return problemNotificationFor(error);
}

QCoro::Task<void> LoginPage::_submit()
{
    // Returns while a sign-in is already loading, so at most one sign-in runs from this page at a
    // time, and also when validation refuses the values.
    if (_bloc->data().isLoading || !_bloc->validate())
        co_return;
    // Becomes null if the page is deleted while an await is pending; after each await it is
    // checked before any member is touched.
    QPointer<LoginPage> self(this);
    _bloc->setLoadingStatus(true);
    const FormValues values = _bloc->getFormValues();
    // The outcome is read through ok(); on failure its error travels as an exception pointer to
    // _failureNotification.
    const Outcome<AuthData> auth = co_await capture(
        Api::authenticate(std::get<QString>(values.value(matriculeKey)), std::get<QString>(values.value(passwordKey))));
    if (!self)
        co_return;
    // A failed authentication frees the form for another try and keeps both fields as typed.
    if (!auth.ok()) {
        _bloc->setLoadingStatus(false);
        OverlayNotifications::instance().notify(this, _failureNotification(auth.error));
        co_return;
    }
    // Still busy while the session is stored (the keyring may ask to be unlocked first) and the user is
    // fetched: a second press now would run a second sign-in and open a second main page.
    const Outcome<Done> stored = co_await capture(AuthService::registerAuthData(*auth.value));
    if (!self)
        co_return;
    if (!stored.ok()) {
        _bloc->setLoadingStatus(false);
        // The registry already holds the new session; the screen stays as it is.
        qCWarning(logError) << "the session could not be stored:" << stored.errorText();
        // Without a keyring the session could only be kept in clear: say what to install instead.
        if (stored.errorAs<SecureStoreUnavailable>())
            OverlayNotifications::instance().notify(this, keyringMissing());
        co_return;
    }
    // Awaited with the bloc still loading, so the button stays busy until the start-up has decided
    // where to go.
    co_await handleStartUpOr(RouteNames::launchError);
    // The main page or the launch error now covers this page; should it be shown again, it is ready.
    if (self)
        _bloc->setLoadingStatus(false);
}

void LoginPage::onReload()
{
    // Not awaited: the store serves requests in order, so the start-up's read finds the session gone.
    succeedsOrLogs(QStringLiteral("the stored session could not be removed"), AuthService::removeAuthData());
    // With no navigator state yet, nothing is pushed; the session's removal still goes ahead.
    if (Navigator *navigator = NavigationService::globalNavigatorKey().currentState())
        navigator->pushNamed(RouteNames::splashScreen);
}
