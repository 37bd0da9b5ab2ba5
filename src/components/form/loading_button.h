#pragma once

#include <QPushButton>

class CircularProgressIndicator;

// A filled button whose label gives way to a spinner while its form is being sent. Its accessible name
// stays the label.
class LoadingButton : public QPushButton
{
    Q_OBJECT
public:
    // Filled: the primary colour with a white spinner (sign-in). Tonal: the secondary container colour
    // with a spinner 32 across in the primary colour (the workbook screens' submit buttons).
    enum class Style { Filled, Tonal };

    explicit LoadingButton(const QString &text, QWidget *parent = nullptr);
    LoadingButton(const QString &text, Style style, QWidget *parent = nullptr);

    void setLoading(bool loading);
    bool isLoading() const { return _loading; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QString _label;
    CircularProgressIndicator *_spinner;
    bool _loading = false;
};
