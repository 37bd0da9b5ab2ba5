/*
 * Drawing helpers shared by the asset pictures: a pen and a font factory, a text outline, a
 * transform that fits one rectangle into another, a smooth closed blob, and painters for a shadow,
 * a sparkle, a ring and a dot. The helpers that paint save and restore the painter, so their pen
 * and brush changes do not reach the caller. A word mark comes from textPath with wordmarkFont,
 * and its boundingRect goes to fitInto to get the transform that maps the outline into a box.
 */
#include "shapes.h"

#include <QPainter>
#include <QtMath>
#include <vector>

namespace Shapes {

QPen roundPen(const QColor &colour, qreal width)
{
    // Round caps and joins make stroke ends and corners semicircular instead of square.
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

QFont wordmarkFont(qreal letterSpacing, QFont::Stretch stretch)
{
    // DejaVu Sans ships with every Debian desktop (fonts-dejavu-core), so redraws stay identical.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(200);
    font.setWeight(QFont::Bold);
    // AbsoluteSpacing adds letterSpacing pixels after each glyph, measured at the 200 px size,
    // before any fitting scales it.
    font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    font.setStretch(stretch);
    // Without hinting the glyph outlines are not snapped to the pixel grid, which would distort
    // them once scaled.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

QPainterPath textPath(const QString &text, const QFont &font)
{
    QPainterPath path;
    // addText puts the baseline at y = 0, so most glyphs lie at negative y; callers place the text
    // by its boundingRect, not its origin.
    path.addText(QPointF(0, 0), font, text);
    return path;
}

QTransform fitInto(const QRectF &source, const QRectF &target, Qt::Alignment alignment)
{
    // The smaller ratio keeps the whole source inside; e.g. source 100 x 100 into target 200 x 150
    // gives scale 1.5 and a 150 x 150 result.
    const qreal scale = qMin(target.width() / source.width(), target.height() / source.height());
    const QSizeF scaled = source.size() * scale;

    // Centred by default: with the example above, x = left + (200 - 150) / 2 = left + 25;
    // AlignHCenter matches neither branch below and stays centred.
    qreal x = target.left() + (target.width() - scaled.width()) / 2;
    if (alignment & Qt::AlignLeft)
        x = target.left();
    else if (alignment & Qt::AlignRight)
        x = target.right() - scaled.width();

    qreal y = target.top() + (target.height() - scaled.height()) / 2;
    if (alignment & Qt::AlignTop)
        y = target.top();
    else if (alignment & Qt::AlignBottom)
        y = target.bottom() - scaled.height();

    // Applied left to right: move the source's top-left to the origin, scale, then shift to (x,
    // y).
    return QTransform::fromTranslate(-source.left(), -source.top()) * QTransform::fromScale(scale, scale)
           * QTransform::fromTranslate(x, y);
}

QPainterPath blob(const QRectF &bounds, std::initializer_list<qreal> radiusFactors)
{
    const QPointF centre = bounds.center();
    const int count = int(radiusFactors.size());
    std::vector<QPointF> points;
    points.reserve(radiusFactors.size());
    int index = 0;
    for (const qreal factor : radiusFactors) {
        // Points are evenly spaced by angle; with four factors they sit at 0°, 90°, 180° and 270°,
        // and 90° is at the bottom because y grows downward. A factor of 1 lands on the ellipse.
        const qreal angle = 2 * M_PI * index++ / count;
        points.emplace_back(centre.x() + std::cos(angle) * bounds.width() / 2 * factor,
                            centre.y() + std::sin(angle) * bounds.height() / 2 * factor);
    }

    // Closed Catmull-Rom spline through the points, written as cubic Béziers.
    const auto at = [&](int i) { return points[size_t((i + count) % count)]; };
    QPainterPath path(points.front());
    for (int i = 0; i < count; ++i) {
        // The Catmull-Rom tangent at a point is half the chord between its neighbours, and a
        // Bézier control sits a third of the tangent away, hence / 6. at() wraps indices, so i - 1
        // at 0 is the last point.
        const QPointF c1 = at(i) + (at(i + 1) - at(i - 1)) / 6;
        const QPointF c2 = at(i + 1) - (at(i + 2) - at(i)) / 6;
        path.cubicTo(c1, c2, at(i + 1));
    }
    path.closeSubpath();
    return path;
}

void groundShadow(QPainter &painter, const QPointF &centre, qreal width, qreal height)
{
    painter.save();
    painter.setPen(Qt::NoPen);
    // Grey-blue at alpha 40 of 255, so the shadow tints whatever lies under it.
    painter.setBrush(QColor(0x45, 0x5A, 0x64, 40));
    painter.drawEllipse(centre, width / 2, height / 2);
    painter.restore();
}

void sparkle(QPainter &painter, const QPointF &centre, qreal radius, const QColor &colour)
{
    // Control points this close to the centre pull each side inward, giving four sharp tips joined
    // by concave curves.
    const qreal waist = radius * 0.22;
    QPainterPath star(centre + QPointF(0, -radius));
    star.quadTo(centre + QPointF(waist, -waist), centre + QPointF(radius, 0));
    star.quadTo(centre + QPointF(waist, waist), centre + QPointF(0, radius));
    star.quadTo(centre + QPointF(-waist, waist), centre + QPointF(-radius, 0));
    star.quadTo(centre + QPointF(-waist, -waist), centre + QPointF(0, -radius));
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPath(star);
    painter.restore();
}

void ring(QPainter &painter, const QPointF &centre, qreal radius, qreal width, const QColor &colour)
{
    painter.save();
    // The stroke is centred on the circle, so the ring reaches radius + width / 2.
    painter.setPen(roundPen(colour, width));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(centre, radius, radius);
    painter.restore();
}

void dot(QPainter &painter, const QPointF &centre, qreal radius, const QColor &colour)
{
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(centre, radius, radius);
    painter.restore();
}

} // namespace Shapes
