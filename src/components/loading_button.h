#pragma once

#include <QPushButton>

class CircularProgressIndicator;

// A filled button whose label gives way to a white spinner while its form is being sent. Its
// accessible name stays the label.
class LoadingButton : public QPushButton
{
    Q_OBJECT
public:
    explicit LoadingButton(const QString &text, QWidget *parent = nullptr);

    void setLoading(bool loading);
    bool isLoading() const { return _loading; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QString _label;
    CircularProgressIndicator *_spinner;
    bool _loading = false;
};
