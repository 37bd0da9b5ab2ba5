/*
 * Builds the password-change page and sends the change to the backend. The two hidden fields write
 * their text into _currentPassword and _newPassword and call _redraw. _redraw derives the error
 * texts and the button's loading state from those strings plus _submitted and _loading; no other
 * path sets field errors. _onSubmit checks the values through _onValid, sends both passwords to
 * Api::modifyPassword and, on success, shows a card, signs the user out and announces the change
 * on the window that remains. The second button only navigates to the billing-address route.
 */
#include "screens/setting_page.h"

#include "backend/api.h"
#include "backend/http_error.h"
#include "backend/outcome.h"
#include "components/app_bar.h"
#include "components/feedback/overlay_notifications.h"
#include "components/feedback/problem_cards.h"
#include "components/feedback/screen_reader_notice.h"
#include "components/form/loading_button.h"
#include "components/form/my_outline_text_field.h"
#include "components/theme.h"
#include "navigation/navigation_service.h"
#include "navigation/route_names.h"
#include "platform/log.h"
#include "platform/material_icons.h"
#include "session/sign_out.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Compared with the trimmed current password: "  abcd " counts 4 and is refused, "abcde" passes.
constexpr int minimumPasswordLength = 5;

// Each card is a function-local static built on first use, so the references handed to the
// notifier stay valid.
const OverlayNotificationWidget &passwordTooShortNotification()
{
    static const OverlayNotificationWidget card =
        failureCard(MaterialIcons::error, QStringLiteral("Erreur de mot de passe"),
                    QStringLiteral("Les mots de passe doivent etre composer de minimum 5 caracteres"));
    return card;
}

const OverlayNotificationWidget &wrongPasswordNotification()
{
    static const OverlayNotificationWidget card =
        failureCard(MaterialIcons::error, QStringLiteral("Erreur d'authentification"),
                    QStringLiteral("Le mot de passe actuel saisi est  incorrect"));
    return card;
}

const OverlayNotificationWidget &passwordChangedNotification()
{
    static const OverlayNotificationWidget card{MaterialIcons::checkCircle, FeedbackColors::success,
                                                FeedbackColors::success, QStringLiteral("Modification du mot de passe"),
                                                QStringLiteral("Le mot de passe a été modifié avec succes")};
    return card;
}

const OverlayNotificationWidget &failureNotification(const std::exception_ptr &error)
{
    const std::optional<HttpError> httpError = exceptionAs<HttpError>(error);
    // A 401 from the change request is read as a wrong current password; every other failure gets
    // the generic problem card.
    if (httpError && httpError->code() == 401)
        return wrongPasswordNotification();
    return problemNotificationFor(error);
}

// The sign-out that follows a changed password. A failure to delete the session leaves the user signed
// in where they are.
QCoro::Task<bool> signOutAfterChange()
{
    // Yields a bool that _onSubmit uses to decide whether the change is announced after the
    // sign-out.
    return succeedsOrLogs(QStringLiteral("Sign-out after the password change failed"), signOut());
}

LoadingButton *wideButton(const QString &text, const QString &name)
{
    auto *button = new LoadingButton(text);
    button->setObjectName(name);
    button->setFixedHeight(54);
    // Expanding width fills the form column, whose width resizeEvent fixes; the height stays at
    // 54.
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return button;
}

} // namespace

SettingPage::SettingPage(QWidget *parent)
    : QWidget(parent),
      _currentField(new MyOutlineTextField(
          {}, QStringLiteral("Mot de passe actuel"),
          [this](const QString &text) {
              // Every keystroke re-runs _redraw, so a blank-field message from a refused
              // submission clears as soon as the field holds text.
              _currentPassword = text;
              _redraw();
          },
          MaterialIcons::lock, {.errorText = {}, .inputFormatters = {}, .obscureText = true, .hintText = {}})),
      _newField(new MyOutlineTextField({}, QStringLiteral("Nouveau mot de passe"),
                                       [this](const QString &text) {
                                           _newPassword = text;
                                           _redraw();
                                       },
                                       MaterialIcons::lock,
                                       {.errorText = {}, .inputFormatters = {}, .obscureText = true, .hintText = {}})),
      _submit(wideButton(QStringLiteral("Enregistrer"), QStringLiteral("submitButton"))),
      _addresses(wideButton(QStringLiteral("Charger les adresses"), QStringLiteral("addressesButton"))),
      _column(new QWidget)
{
    setObjectName(QStringLiteral("settingPage"));
    setAutoFillBackground(true);
    _currentField->setObjectName(QStringLiteral("currentPasswordField"));
    _newField->setObjectName(QStringLiteral("newPasswordField"));
    connect(_submit, &LoadingButton::clicked, this, &SettingPage::_onSubmit);
    // Enter in either field submits, as the button does.
    connect(_currentField->lineEdit(), &QLineEdit::returnPressed, this, &SettingPage::_onSubmit);
    connect(_newField->lineEdit(), &QLineEdit::returnPressed, this, &SettingPage::_onSubmit);
    connect(_addresses, &LoadingButton::clicked, this, &SettingPage::_onLoadAddresses);

    auto *heading = new QLabel(QStringLiteral("Changer le mot de passe"));
    heading->setObjectName(QStringLiteral("heading"));
    QFont headingFont = heading->font();
    headingFont.setPixelSize(20);
    headingFont.setWeight(QFont::DemiBold);
    heading->setFont(headingFont);

    auto *divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);

    // The column holds the whole form and gets a fixed width on each resize; the body layout
    // centres it.
    auto *column = new QVBoxLayout(_column);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(_currentField);
    column->addSpacing(30);
    column->addWidget(_newField);
    column->addSpacing(30);
    column->addWidget(_submit);
    column->addSpacing(10);
    column->addWidget(divider);
    column->addSpacing(10);
    column->addWidget(_addresses);

    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("settingContent"));
    auto *body = new QVBoxLayout(content);
    body->setContentsMargins(16, 32, 16, 32);
    body->setSpacing(0);
    body->addWidget(heading, 0, Qt::AlignHCenter);
    body->addSpacing(50);
    body->addWidget(_column, 0, Qt::AlignHCenter);
    body->addStretch(1);

    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("settingScroll"));
    // No Tab stop of its own: Tab goes from field to field, and the area scrolls the focused one into view.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setFrameShape(QFrame::NoFrame);
    // Resizable content fills the viewport's width, so AlignHCenter can centre the column in it;
    // the scroll bar appears only when the window is shorter than the form.
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new AppBar(QStringLiteral("Parametres")));
    layout->addWidget(scroll, 1);

    // First pass: _submitted is still false, so no error shows before a submission.
    _redraw();
}

void SettingPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The form column takes 35 % of the window's width.
    _column->setFixedWidth(qRound(window()->width() * 0.35));
}

void SettingPage::_redraw()
{
    // Blank means empty after trimming. The message shows only once a submission has been refused,
    // and nothing resets _submitted afterwards.
    const auto errorIfBlank = [this](const QString &text, const QString &message) {
        return _submitted && text.trimmed().isEmpty() ? std::optional<QString>(message) : std::nullopt;
    };
    _currentField->setErrorText(errorIfBlank(_currentPassword, QStringLiteral("Saisissez le mot de passe actuel")));
    _newField->setErrorText(errorIfBlank(_newPassword, QStringLiteral("Saisissez le nouveau mot de passe")));
    _submit->setLoading(_loading);
}

bool SettingPage::_onValid()
{
    // Blank fields are refused silently, their messages coming from _redraw; a current password
    // that is too short is refused with a notification instead, and that field gets no error text.
    const bool valid = [this] {
        if (_currentPassword.trimmed().isEmpty() || _newPassword.trimmed().isEmpty())
            return false;
        // The minimum length is checked on the current password only.
        if (_currentPassword.trimmed().size() < minimumPasswordLength) {
            OverlayNotifications::instance().notify(this, passwordTooShortNotification());
            return false;
        }
        return true;
    }();
    // Any refusal sets _submitted, which turns on the blank-field messages for the rest of the
    // page's life.
    if (!valid) {
        _submitted = true;
        _redraw();
    }
    return valid;
}

QCoro::Task<void> SettingPage::_onSubmit()
{
    // A press while a request runs sends another one; each outcome is shown as it arrives.
    if (!_onValid())
        co_return;
    // Becomes null if the page is deleted during the request; it is checked before any member is
    // touched again.
    QPointer<SettingPage> self(this);
    // Set before the request and cleared when it ends; _redraw passes it to the button's loading
    // state.
    _loading = true;
    _redraw();

    const Outcome<Json> changed = co_await capture(Api::modifyPassword(_currentPassword, _newPassword));
    if (!self) {
        // Left before the answer came: nothing to show, but a changed password still ends the session.
        if (changed.ok())
            co_await signOutAfterChange();
        co_return;
    }

    _loading = false;
    _redraw();
    // The error text goes to the log, and the user sees the card chosen from the error.
    if (!changed.ok()) {
        qCWarning(logError).noquote() << changed.errorText();
        OverlayNotifications::instance().notify(this, failureNotification(changed.error));
        co_return;
    }
    OverlayNotifications::instance().notify(this, passwordChangedNotification());
    // The card goes with the main page, before a screen reader has read it: it is said on the sign-in page.
    const QPointer<QWidget> window = this->window();
    // Announced only when the sign-out succeeded; a failed one leaves the user on this page with
    // the card already shown.
    if (co_await signOutAfterChange())
        ScreenReaderNotice::announce(window, passwordChangedNotification());
}

void SettingPage::_onLoadAddresses()
{
    NavigationService::navigate(RouteNames::billingAddresses, false);
}
