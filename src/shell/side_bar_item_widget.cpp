#include "shell/side_bar_item_widget.h"

#include "platform/icons.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int glyphSize = 24;
constexpr int iconGap = 10;
constexpr int horizontalPadding = 12;
constexpr int itemHeight = 44;
constexpr qreal pillRadius = 6;
constexpr QRgb selectedBackground = 0x1F9E9E9E; // grey 0xFF9E9E9E at 12 %

} // namespace

SideBarItemWidget::SideBarItemWidget(SideBarItem item, int groupIndex, int itemIndex, QWidget *parent)
    : QAbstractButton(parent), _item(std::move(item)), _groupIndex(groupIndex), _itemIndex(itemIndex)
{
    setObjectName(QStringLiteral("sideBarItem_%1_%2").arg(groupIndex).arg(itemIndex));
    setText(_item.label);
    setAccessibleName(_item.label);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, &SideBarItemWidget::_onClicked);
}

void SideBarItemWidget::setSelected(bool selected)
{
    if (_selected == selected)
        return;
    _selected = selected;
    update();
    // A screen reader says which page is open from the entry's selected and checked states, and from its name,
    // which says so for the open page's entry.
    QAccessible::State changed;
    changed.selected = true;
    changed.checked = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
    QAccessibleEvent name(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&name);
}

void SideBarItemWidget::setIconThemes(std::optional<QColor> iconTheme, QColor selectedIconTheme)
{
    _iconTheme = std::move(iconTheme);
    _selectedIconTheme = selectedIconTheme;
    update();
}

QColor SideBarItemWidget::contentColor() const
{
    if (_selected)
        return _selectedIconTheme;
    return _iconTheme.value_or(palette().color(QPalette::WindowText));
}

QFont SideBarItemWidget::_labelFont() const
{
    QFont label = font();
    label.setPixelSize(14);
    label.setWeight(QFont::DemiBold);
    return label;
}

QSize SideBarItemWidget::sizeHint() const
{
    const int labelWidth = QFontMetrics(_labelFont()).horizontalAdvance(_item.label);
    return {2 * horizontalPadding + glyphSize + iconGap + labelWidth, itemHeight};
}

void SideBarItemWidget::_onClicked()
{
    // The selection only moves once the main page has shown the new route.
    if (!_selected)
        Q_EMIT tapped(_groupIndex, _itemIndex);
}

void SideBarItemWidget::keyPressEvent(QKeyEvent *event)
{
    // Space is handled by the button itself; Enter activates the entry as well.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        animateClick();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void SideBarItemWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor color = contentColor();

    QPainterPath pill;
    pill.addRoundedRect(QRectF(rect()), pillRadius, pillRadius);
    if (_selected)
        painter.fillPath(pill, QColor::fromRgba(selectedBackground));
    if (isDown() || underMouse()) {
        // Ink: a light wash of the content colour under the pointer, a stronger one while pressed.
        QColor ink = color;
        ink.setAlphaF(isDown() ? 0.12f : 0.06f);
        painter.fillPath(pill, ink);
    }

    const QRect iconRect(horizontalPadding, (rect().height() - glyphSize) / 2, glyphSize, glyphSize);
    painter.drawPixmap(iconRect, Icons::pixmap(_item.icon, color, glyphSize, devicePixelRatioF()));

    painter.setFont(_labelFont());
    painter.setPen(color);
    const QRect labelRect = rect().adjusted(iconRect.right() + 1 + iconGap, 0, -horizontalPadding, 0);
    painter.drawText(labelRect, Qt::AlignVCenter | Qt::AlignLeft,
                     painter.fontMetrics().elidedText(_item.label, Qt::ElideRight, labelRect.width()));
}
