/*
 * Wraps a form's content and passes the holder's snapshot to apply, both at construction and on
 * each changed signal.
 */
#include "components/form/form_validator_builder.h"

#include "components/form/form_validator_bloc.h"

#include <QVBoxLayout>

FormValidatorBuilder::FormValidatorBuilder(FormValidatorBloc *bloc, QWidget *content, Apply apply, QWidget *parent)
    : QWidget(parent), _apply(std::move(apply))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    connect(bloc, &FormValidatorBloc::changed, this, &FormValidatorBuilder::_onChanged);
    // Applied at once so the controls start in the current state, not after the first queued
    // notification.
    _apply(bloc->data());
}

void FormValidatorBuilder::_onChanged(const FormValidatorData &data)
{
    _apply(data);
}
