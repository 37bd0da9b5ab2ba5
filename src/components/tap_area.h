#pragma once

#include <QAbstractButton>
#include <QColor>

// Fill and border of a box.
struct BoxDecoration
{
    QColor fill;
    QColor border;
    qreal borderWidth = 1;
    qreal radius = 0;
};

// A decorated box that is one big button: a click anywhere on it that no child takes, Space or Enter
// when it has the focus, emits clicked(). Children are laid out with the box's own layout.
class TapArea : public QAbstractButton
{
    Q_OBJECT
public:
    explicit TapArea(BoxDecoration decoration, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    BoxDecoration _decoration;
};
