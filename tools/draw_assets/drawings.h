#pragma once

#include <QRectF>

class QPainter;

// Each routine paints one packaged picture over the whole canvas it is given.
void drawLogo(QPainter &painter, const QRectF &canvas);
void drawAppIcon(QPainter &painter, const QRectF &canvas);
void drawVantelcoLogo(QPainter &painter, const QRectF &canvas);
void drawWorkbookIcon(QPainter &painter, const QRectF &canvas);
void drawErrorIllustration(QPainter &painter, const QRectF &canvas);
void drawNoNetworkIllustration(QPainter &painter, const QRectF &canvas);
void drawEmptyListIllustration(QPainter &painter, const QRectF &canvas);
