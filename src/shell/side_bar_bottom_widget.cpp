/*
 * Draws the user card as a rounded rectangle that switches colour under the pointer. It holds the
 * avatar, the abbreviated name, a green user-type line and the sign-out button. The name is read
 * from the locator at construction and again on every show. Sign-out is a coroutine guarded by
 * _signingOut, so clicks during its awaits do not start a second run. It asks the upload owner
 * first and signs out only when leaving is allowed.
 */
#include "shell/side_bar_bottom_widget.h"

#include "backend/outcome.h"
#include "backend/unique_instance.h"
#include "backend/user_model.h"
#include "components/feedback/upload_owner.h"
#include "components/icon_button.h"
#include "components/theme.h"
#include "platform/material_icons.h"
#include "session/sign_out.h"
#include "shell/circle_avatar_letters.h"
#include "shell/string_utils.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// These card colours do not depend on the theme; paintEvent switches to the hover colour while
// _hovered is set.
constexpr QRgb cardColor = 0xFFEEEEEE;
constexpr QRgb cardHoverColor = 0xFFBDBDBD;
constexpr qreal cardRadius = 6;

// The card stays light grey under both themes, so its content keeps the light theme's dark text.
QColor cardTextColor()
{
    return lightTheme().onSurface;
}

QPixmap greenDot()
{
    // The dot is drawn at twice the resolution with a matching device pixel ratio. The pixmap is
    // 10 by 10 device pixels but lays out as 5 by 5, so it stays sharp on dense screens.
    constexpr qreal ratio = 2.0;
    QPixmap dot(QSize(5, 5) * ratio);
    dot.setDevicePixelRatio(ratio);
    // The pixmap is filled transparent first, so only the antialiased circle shows.
    dot.fill(Qt::transparent);
    QPainter painter(&dot);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(FeedbackColors::success));
    painter.drawEllipse(QRectF(0, 0, 5, 5));
    return dot;
}

} // namespace

SideBarBottomWidget::SideBarBottomWidget(QWidget *parent)
    : QWidget(parent),
      _avatar(new CircleAvatarLetters({}, 15, this)),
      _name(new QLabel(this)),
      _signOut(makeIconButton(
          {.glyph = MaterialIcons::logout, .color = cardTextColor(), .text = QStringLiteral("Se deconnecter")}, this))
{
    setObjectName(QStringLiteral("sideBarBottomWidget"));

    _name->setObjectName(QStringLiteral("userName"));
    QFont nameFont = _name->font();
    nameFont.setPixelSize(14);
    nameFont.setWeight(QFont::DemiBold);
    _name->setFont(nameFont);
    // Word wrap lets a long name break across lines instead of widening the fixed-width side bar.
    _name->setWordWrap(true);
    QPalette namePalette = _name->palette();
    namePalette.setColor(QPalette::WindowText, cardTextColor());
    _name->setPalette(namePalette);

    _signOut->setObjectName(QStringLiteral("signOutButton"));
    // Each click starts the coroutine, which runs until its first co_await and then hands back to
    // the event loop.
    connect(_signOut, &QToolButton::clicked, this, &SideBarBottomWidget::_disconnet);

    auto *texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    texts->addWidget(_name);
    // The type line is built once here, parented to the card, and never rebuilt.
    texts->addWidget(_getUserType());

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(10, 10, 6, 10);
    row->setSpacing(0);
    row->addWidget(_avatar, 0, Qt::AlignVCenter);
    row->addSpacing(8);
    row->addLayout(texts, 1);
    row->addSpacing(5);
    row->addWidget(_signOut, 0, Qt::AlignVCenter);

    // This is the first read of the user; showEvent repeats it.
    _readUser();
}

QWidget *SideBarBottomWidget::_getUserType()
{
    auto *line = new QWidget(this);
    auto *dot = new QLabel(line);
    dot->setPixmap(greenDot());
    auto *text = new QLabel(QStringLiteral("utilisateur"), line);
    text->setObjectName(QStringLiteral("userType"));
    QFont font = text->font();
    font.setPixelSize(12);
    font.setWeight(QFont::DemiBold);
    text->setFont(font);
    QPalette green = text->palette();
    green.setColor(QPalette::WindowText, QColor::fromRgba(FeedbackColors::success));
    text->setPalette(green);

    auto *layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(5);
    layout->addWidget(dot, 0, Qt::AlignVCenter);
    // Stretch factor 1 gives the text the width left beside the dot.
    layout->addWidget(text, 1);
    return line;
}

void SideBarBottomWidget::_readUser()
{
    // Nobody signed in yet shows an empty card rather than failing.
    const QString fullName = locator().contains<UserModel>() ? locator().get<UserModel>().fullName : QString();
    _avatar->setDisplayName(fullName);
    // The label shows the shortened name while the avatar gets the full one. The accessible name
    // follows the label's shortened text.
    _name->setText(StringUtils::getShorterName(fullName));
    _name->setAccessibleName(_name->text());
}

QColor SideBarBottomWidget::_backgroundColor() const
{
    return QColor::fromRgba(_hovered ? cardHoverColor : cardColor);
}

QCoro::Task<void> SideBarBottomWidget::_disconnet()
{
    // A click while a sign-out is still awaiting returns at once.
    if (_signingOut)
        co_return;
    _signingOut = true;
    // The guarded pointer detects the card being destroyed during the awaits. A successful
    // sign-out puts login on the outer navigator, which may remove this page.
    QPointer<SideBarBottomWidget> self(this);
    // An upload still being sent would be lost with the session: the user is asked first.
    // On a failure the main page stays; the user may simply try again.
    if (co_await UploadOwner::instance().mayLeave(nullptr))
        co_await succeedsOrLogs(QStringLiteral("Sign-out failed"), signOut());
    // The flag is reset only through the guarded pointer, so a destroyed card is never touched.
    if (self)
        self->_signingOut = false;
}

void SideBarBottomWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Reading again on each show picks up a user registered after the card was built.
    _readUser();
}

void SideBarBottomWidget::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    // Hover only sets the flag and schedules a repaint; paintEvent picks the colour from it.
    _hovered = true;
    update();
}

void SideBarBottomWidget::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    _hovered = false;
    update();
}

void SideBarBottomWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    // The rounded fill covers the whole widget rect with the 6-pixel radius, and the child widgets
    // draw on top of it.
    card.addRoundedRect(QRectF(rect()), cardRadius, cardRadius);
    painter.fillPath(card, _backgroundColor());
}
