#pragma once

#include <QPushButton>

// The raised button of the error views, drawn flat: at least 120 by 48, 30 of inner space left and
// right and 13 above and below, the label in the theme's primary colour.
class RetryButton : public QPushButton
{
    Q_OBJECT
public:
    explicit RetryButton(const QString &text, QWidget *parent = nullptr);
};
