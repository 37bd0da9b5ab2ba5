#pragma once

#include "screens/form_screen.h"

#include <QCoroTask>

class CustomDropdownMenu;
class FormFieldErrorWidget;
class FormValidatorBloc;
class MultipleImagePicker;

// The missing-file check (route "home"): the user picks a node type and the workbooks exported from it,
// sends them, and saves the spreadsheet of missing files that the backend returns.
class HomePage : public FormScreen
{
    Q_OBJECT
public:
    explicit HomePage(QWidget *parent = nullptr);

    FormValidatorBloc *bloc() const { return _bloc; }

private:
    static FormValidatorBloc *registerBloc(QObject *parent);
    void _onChange(const QString &node);
    void _apply(const FormValidatorData &data);
    QCoro::Task<> _onSubmit();

    FormValidatorBloc *_bloc;
    CustomDropdownMenu *_nodes;
    FormFieldErrorWidget *_nodeError;
    MultipleImagePicker *_picker;
};
