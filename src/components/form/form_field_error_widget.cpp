/*
 * A red, word-wrapped label in 12-pixel text that shows a field's error.
 */
#include "components/form/form_field_error_widget.h"

FormFieldErrorWidget::FormFieldErrorWidget(const QString &message, QWidget *parent) : QLabel(message, parent)
{
    setObjectName(QStringLiteral("formFieldError"));
    setWordWrap(true);
    setContentsMargins(0, 10, 0, 0);
    QFont errorFont = font();
    errorFont.setPixelSize(12);
    setFont(errorFont);
    setStyleSheet(QStringLiteral("color: #d32f2f;"));
}

void FormFieldErrorWidget::setError(const std::optional<QString> &message)
{
    setText(message.value_or(QString()));
    // An empty optional both clears the text and hides the line.
    setVisible(message.has_value());
}
