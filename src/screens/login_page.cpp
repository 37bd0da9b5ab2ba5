#include "screens/login_page.h"

#include "backend/api.h"
#include "backend/auth_service.h"
#include "backend/http_error.h"
#include "components/feedback/overlay_notifications.h"
#include "components/feedback/problem_cards.h"
#include "components/form/form_validator_bloc.h"
#include "components/form/form_validator_builder.h"
#include "components/form/loading_button.h"
#include "components/form/my_outline_text_field.h"
#include "components/theme.h"
#include "navigation/navigation_service.h"
#include "navigation/route_names.h"
#include "platform/assets.h"
#include "platform/icons.h"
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

const QString matriculeKey = QStringLiteral("matricule");
const QString passwordKey = QStringLiteral("password");

constexpr double blockWidthRatio = 0.35;
constexpr int logoAreaHeight = 100;
constexpr int cardSidePadding = 30;
constexpr int shadowSpread = 4;
constexpr qreal cardRadius = 12.0;

// Five characters are enough, although the message asks for six: the backend's own rule.
std::optional<QString> passwordLengthRule(const FormValue &value, const FormValues &)
{
    const QString text = std::get<QString>(value);
    if (!text.isEmpty() && text.size() < 5)
        return QStringLiteral("Votre mot de passe doit contenir au moins 6 caracteres");
    return std::nullopt;
}

QCoro::Task<void> removeStoredSession()
{
    try {
        co_await AuthService::removeAuthData();
    } catch (const std::exception &error) {
        qCWarning(logError) << "the stored session could not be removed:" << error.what();
    }
}

// A translucent white card raised by 2: a soft shadow painted around the card's own rectangle.
class TranslucentCard : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF card = QRectF(rect()).adjusted(shadowSpread, shadowSpread, -shadowSpread, -shadowSpread);
        QPainterPath body;
        body.addRoundedRect(card, cardRadius, cardRadius);
        // The shadow around the card, not under it: the card itself stays translucent.
        QPainterPath outside;
        outside.addRect(rect());
        painter.setClipPath(outside.subtracted(body));
        for (int ring = shadowSpread; ring >= 1; --ring) {
            QPainterPath shadow;
            shadow.addRoundedRect(card.adjusted(-ring, -ring + 1.5, ring, ring + 1.5), cardRadius + ring,
                                  cardRadius + ring);
            painter.fillPath(shadow, QColor(0, 0, 0, 10));
        }
        painter.setClipping(false);
        painter.fillPath(body, QColor::fromRgba(0x50FFFFFF));
    }
};

// The card with the logo standing over its top edge: the upper half of the logo's area above the card.
class CardWithLogo : public QWidget
{
public:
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
        _logo->setGeometry(0, 0, width(), logoAreaHeight);
    }

private:
    QLabel *_logo;
};

} // namespace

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
    auto *builder =
        new FormValidatorBuilder(_bloc, _buildCard(), [this](const FormValidatorData &data) { _apply(data); });
    _block = new CardWithLogo(builder, _logo);
    _block->setObjectName(QStringLiteral("loginBlock"));

    auto *layout = new QVBoxLayout(this);
    layout->addStretch(1);
    layout->addWidget(_block, 0, Qt::AlignHCenter);
    layout->addStretch(1);

    _reloadButton = new QToolButton(this);
    _reloadButton->setObjectName(QStringLiteral("reloadButton"));
    _reloadButton->setToolTip(QStringLiteral("Recharger"));
    _reloadButton->setAccessibleName(QStringLiteral("Recharger"));
    _reloadButton->setIcon(Icons::icon(MaterialIcons::refresh, Theme::current().onSurfaceVariant, 24));
    _reloadButton->setIconSize(QSize(24, 24));
    _reloadButton->setAutoRaise(true);
    _reloadButton->setFixedSize(40, 40);
    _reloadButton->setCursor(Qt::PointingHandCursor);
    connect(_reloadButton, &QToolButton::clicked, this, &LoginPage::onReload);

    setTabOrder(_matricule, _password);
    setTabOrder(_password, _submitButton);
    setTabOrder(_submitButton, _reloadButton);
}

LoginPage::~LoginPage()
{
    _bloc->dispose();
}

QWidget *LoginPage::_buildCard()
{
    auto *card = new TranslucentCard;
    card->setObjectName(QStringLiteral("loginCard"));

    auto *title = new QLabel(QStringLiteral("Connetez vous"));
    title->setObjectName(QStringLiteral("title"));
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

    _submitButton = new LoadingButton(QStringLiteral("Se connecter"));
    _submitButton->setObjectName(QStringLiteral("submitButton"));
    _submitButton->setMinimumHeight(54);
    connect(_submitButton, &QPushButton::clicked, this, &LoginPage::_onSubmitRequested);
    // Enter in either field signs in, as the button would.
    connect(_matricule->lineEdit(), &QLineEdit::returnPressed, this, &LoginPage::_onSubmitRequested);
    connect(_password->lineEdit(), &QLineEdit::returnPressed, this, &LoginPage::_onSubmitRequested);

    auto *column = new QVBoxLayout(card);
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
    _block->setFixedWidth(qRound(width() * blockWidthRatio));
    _reloadButton->move(width() - _reloadButton->width() - 16, height() - _reloadButton->height() - 16);
    _reloadButton->raise();
}

void LoginPage::_apply(const FormValidatorData &data)
{
    _matricule->setErrorText(data.fields.value(matriculeKey).error());
    _password->setErrorText(data.fields.value(passwordKey).error());
    _submitButton->setEnabled(data.isValid);
    _submitButton->setLoading(data.isLoading);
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
    if (_submitButton->isEnabled())
        _submit();
}

const OverlayNotificationWidget &LoginPage::_failureNotification(const std::exception_ptr &error)
{
    static const OverlayNotificationWidget wrongCredentials{
        MaterialIcons::error, QColor(0xFFF44336), QColor(0xFFF44336), QStringLiteral("Erreur d'authentification"),
        QStringLiteral("Nom d'utilisateur ou mot de passe incorrect")};
    try {
        std::rethrow_exception(error);
    } catch (const HttpError &httpError) {
        if (httpError.data() && httpError.data()->code == QStringLiteral("wrong_credentials"))
            return wrongCredentials;
    } catch (...) { }
    return problemNotificationFor(error);
}

QCoro::Task<void> LoginPage::_submit()
{
    QPointer<LoginPage> self(this);
    try {
        if (_bloc->data().isLoading || !_bloc->validate())
            co_return;
        _bloc->setLoadingStatus(true);
        const FormValues values = _bloc->getFormValues();

        std::optional<AuthData> auth;
        std::exception_ptr failure;
        try {
            auth = co_await Api::authenticate(std::get<QString>(values.value(matriculeKey)),
                                              std::get<QString>(values.value(passwordKey)));
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self)
            co_return;
        _bloc->setLoadingStatus(false);
        if (failure) {
            OverlayNotifications::instance().notify(this, _failureNotification(failure));
            co_return;
        }

        bool stored = false;
        try {
            co_await AuthService::registerAuthData(*auth);
            stored = true;
        } catch (const std::exception &error) {
            qCWarning(logError) << "the session could not be stored:" << error.what();
        } catch (...) { }
        if (!stored)
            co_return; // the registry already holds the new session; the screen stays as it is

        co_await handleStartUpOr(RouteNames::launchError);
    } catch (const std::exception &error) {
        qCWarning(logError) << "sign-in:" << error.what();
    } catch (...) {
        qCWarning(logError) << "sign-in: unknown error";
    }
}

void LoginPage::onReload()
{
    // Not awaited: the store serves requests in order, so the start-up's read finds the session gone.
    removeStoredSession();
    if (Navigator *navigator = NavigationService::globalNavigatorKey().currentState())
        navigator->pushNamed(RouteNames::splashScreen);
}
