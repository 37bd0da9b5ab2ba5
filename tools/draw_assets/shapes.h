#pragma once

#include <QColor>
#include <QFont>
#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QTransform>
#include <initializer_list>

class QPainter;

// Building blocks shared by the pictures.
namespace Shapes {

// A pen with round caps and joins, the stroke style of every line drawing.
QPen roundPen(const QColor &colour, qreal width);

// Bold sans-serif face used by the word marks; sized through fitInto, so the point size only sets
// the outline's precision.
QFont wordmarkFont(qreal letterSpacing = 0, QFont::Stretch stretch = QFont::Unstretched);

// The outline of a text with its baseline at y = 0.
QPainterPath textPath(const QString &text, const QFont &font);

// Uniform scale and shift that places source inside target, keeping proportions.
QTransform fitInto(const QRectF &source, const QRectF &target, Qt::Alignment alignment = Qt::AlignCenter);

// A smooth closed curve through points around the ellipse of bounds; each factor pushes its point
// out (> 1) or in (< 1), giving the soft organic backdrops of the illustrations.
QPainterPath blob(const QRectF &bounds, std::initializer_list<qreal> radiusFactors);

// The flat elliptic shadow an object casts on the ground.
void groundShadow(QPainter &painter, const QPointF &centre, qreal width, qreal height);

// A four-pointed twinkle.
void sparkle(QPainter &painter, const QPointF &centre, qreal radius, const QColor &colour);

// A small outlined circle, used as floating confetti.
void ring(QPainter &painter, const QPointF &centre, qreal radius, qreal width, const QColor &colour);

void dot(QPainter &painter, const QPointF &centre, qreal radius, const QColor &colour);

} // namespace Shapes
