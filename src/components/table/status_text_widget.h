#pragma once

#include <QColor>
#include <QWidget>

// A pill-shaped badge showing one word in a colour, on a 25 % tint of that colour.
class StatusTextWidget : public QWidget
{
    Q_OBJECT
public:
    StatusTextWidget(const QString &text, const QColor &color, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // The badge's look, shared with tables that paint badges in their cells.
    static QFont badgeFont(QFont base);
    static QSize badgeSize(const QString &text, const QFont &base);
    // Paints the badge at its own size inside `area`, placed by `alignment`.
    static void paintBadge(QPainter *painter, const QRect &area, Qt::Alignment alignment, const QString &text,
                           const QColor &color, const QFont &base);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _text;
    QColor _color;
};
