#pragma once

#include "screens/form_screen.h"

#include <QCoroTask>

class DocumentPicker;
class FormFieldErrorWidget;
class FormValidatorBloc;

// The billing-address upload (route "facturation_adress"): one workbook of the partners' billing
// addresses. `redirected` is true when the traffic registration sent the user here because no address
// exists yet; the screen then says so.
class UploadFacturationAdress : public FormScreen
{
    Q_OBJECT
public:
    explicit UploadFacturationAdress(bool redirected, QWidget *parent = nullptr);

    FormValidatorBloc *bloc() const { return _bloc; }

private:
    static FormValidatorBloc *registerBloc(QObject *parent);
    void _onChange(const std::optional<QString> &path);
    void _apply(const FormValidatorData &data);
    QCoro::Task<> _onSubmit();

    FormValidatorBloc *_bloc;
    DocumentPicker *_picker;
    FormFieldErrorWidget *_fileError;
};
