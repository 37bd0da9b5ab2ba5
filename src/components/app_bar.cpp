#include "components/app_bar.h"

#include "components/icon_button.h"
#include "components/theme.h"
#include "navigation/navigator.h"
#include "platform/material_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>

AppBar::AppBar(const QString &title, QWidget *parent, BackArrow backArrow)
    : QWidget(parent),
      _back(makeIconButton({.glyph = MaterialIcons::arrowBack,
                            .color = Theme::current().onSurface,
                            .text = QStringLiteral("Retour"),
                            .side = 40})),
      _title(new QLabel(title)),
      _backArrow(backArrow)
{
    setObjectName(QStringLiteral("appBar"));
    setFixedHeight(barHeight);

    _back->setObjectName(QStringLiteral("backButton"));
    _back->hide();
    Navigator::skipOnOpening(_back); // a page opens on its own content, not on the way out of it
    connect(_back, &QToolButton::clicked, this, &AppBar::_onBack);

    _title->setObjectName(QStringLiteral("appBarTitle"));
    Navigator::markPageTitle(_title);
    QFont font = _title->font();
    font.setPixelSize(22);
    _title->setFont(font);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 0, 16, 0);
    layout->setSpacing(8);
    layout->addWidget(_back);
    layout->addWidget(_title, 1);
}

void AppBar::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!_navigator) {
        _navigator = Navigator::of(this);
        if (_navigator)
            connect(_navigator, &Navigator::stackChanged, this, &AppBar::_updateBack);
    }
    _updateBack();
}

void AppBar::_updateBack()
{
    // Only the page on top is visible, so while this bar is shown the navigator can go back exactly when
    // a page lies beneath this one.
    if (isVisible())
        _back->setVisible(_backArrow == BackArrow::WhenPageBeneath && _navigator && _navigator->canPop());
}

void AppBar::_onBack()
{
    if (_navigator)
        _navigator->maybePop();
}

void AppBar::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), Theme::current().surface);
}
