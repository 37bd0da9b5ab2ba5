#pragma once

#include "screens/form_screen.h"

#include <QCoroTask>

class CustomDropdownMenu;
class DocumentPicker;
class FormFieldErrorWidget;
class FormValidatorBloc;

// Interco traffic registration (route "register_register"): the traffic kind and one workbook. When the
// backend holds no billing address yet, the address upload opens over it first.
class FacturationIntercoPage : public FormScreen
{
    Q_OBJECT
public:
    explicit FacturationIntercoPage(QWidget *parent = nullptr);

    FormValidatorBloc *bloc() const { return _bloc; }

private:
    static FormValidatorBloc *registerBloc(QObject *parent);
    QCoro::Task<> fetchFacturationAdress();
    void _onDbChange(const QString &kind);
    void _onChange(const std::optional<QString> &path);
    void _apply(const FormValidatorData &data);
    QCoro::Task<> _onSubmit();

    FormValidatorBloc *_bloc;
    CustomDropdownMenu *_kinds;
    FormFieldErrorWidget *_kindError;
    DocumentPicker *_picker;
    FormFieldErrorWidget *_fileError;
};
