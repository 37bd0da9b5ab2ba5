#pragma once

#include <QWidget>

// One line of text cut with an ellipsis at the end when it does not fit.
class ElidedLabel : public QWidget
{
    Q_OBJECT
public:
    explicit ElidedLabel(QString text, QWidget *parent = nullptr);

    QString text() const { return _text; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _text;
};
