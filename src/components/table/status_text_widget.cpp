/*
 * Sizes and paints a pill-shaped badge, for the widget and for table cells alike. badgeFont and
 * badgeSize give the badge's look and size. paintBadge fits the pill into an area. The widget
 * paints it over its whole rect in its own font.
 */
#include "components/table/status_text_widget.h"

#include <QPainter>
#include <QStyle>
#include <cmath>

namespace {

constexpr int horizontalPadding = 10;
constexpr int verticalPadding = 3;
constexpr qreal tintOpacity = 0.25;

} // namespace

StatusTextWidget::StatusTextWidget(const QString &text, const QColor &color, QWidget *parent)
    : QWidget(parent), _text(text), _color(color)
{
    setAccessibleName(text);
    // Fixed: layouts give the widget exactly its size hint.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QFont StatusTextWidget::badgeFont(QFont base)
{
    base.setPixelSize(12);
    base.setWeight(QFont::DemiBold);
    return base;
}

QSize StatusTextWidget::badgeSize(const QString &text, const QFont &base)
{
    // Whole pixels, rounded up, so that the text is never cut where it fits.
    const QFontMetricsF metrics(badgeFont(base));
    // A text advance of 37.2 pixels gives 38 + 20 = 58 pixels wide.
    return {int(std::ceil(metrics.horizontalAdvance(text))) + 2 * horizontalPadding,
            int(std::ceil(metrics.height())) + 2 * verticalPadding};
}

void StatusTextWidget::paintBadge(QPainter *painter, const QRect &area, Qt::Alignment alignment, const QString &text,
                                  const QColor &color, const QFont &base)
{
    // Never larger than the area; alignedRect then places it inside.
    const QSize size = badgeSize(text, base).boundedTo(area.size());
    const QRect pill = QStyle::alignedRect(Qt::LeftToRight, alignment, size, area);
    QColor tint = color;
    tint.setAlphaF(tintOpacity);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(tint);
    // Half the height makes both ends full semicircles.
    const qreal radius = pill.height() / 2.0;
    painter->drawRoundedRect(QRectF(pill), radius, radius);
    painter->setFont(badgeFont(base));
    painter->setPen(color);
    const QRect textArea = pill.adjusted(horizontalPadding, 0, -horizontalPadding, 0);
    // Compared with the full badge width: the text is elided only when the area clipped the pill
    // below its own size.
    const bool fits = pill.width() >= badgeSize(text, base).width();
    painter->drawText(textArea, Qt::AlignCenter | Qt::TextSingleLine,
                      fits ? text : painter->fontMetrics().elidedText(text, Qt::ElideRight, textArea.width()));
    painter->restore();
}

QSize StatusTextWidget::sizeHint() const
{
    return badgeSize(_text, font());
}

void StatusTextWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintBadge(&painter, rect(), Qt::AlignCenter, _text, _color, font());
}
