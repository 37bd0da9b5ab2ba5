#pragma once

#include <QLabel>
#include <optional>

// The error line a screen puts under a control whose field is in error: its message at size 12, in red,
// 10 below the control.
class FormFieldErrorWidget : public QLabel
{
    Q_OBJECT
public:
    explicit FormFieldErrorWidget(const QString &message = {}, QWidget *parent = nullptr);

    // Shows `message`, or hides the line when there is none.
    void setError(const std::optional<QString> &message);
};
