#pragma once

#include "components/form/form_validator_data.h"

#include <QWidget>
#include <functional>

class FormValidatorBloc;

// Holds a screen's form content and keeps it in step with the form holder: `apply` receives the holder's
// snapshot once at construction and again after every notification. The screen creates its controls once
// and `apply` only updates them (enabled state, spinner, error lines).
class FormValidatorBuilder : public QWidget
{
    Q_OBJECT
public:
    using Apply = std::function<void(const FormValidatorData &data)>;

    // `content` becomes this widget's only child, filling it.
    FormValidatorBuilder(FormValidatorBloc *bloc, QWidget *content, Apply apply, QWidget *parent = nullptr);

private:
    void _onChanged(const FormValidatorData &data);

    Apply _apply;
};
