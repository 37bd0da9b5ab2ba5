/*
 * Builds the billing-address upload form. The picker's file choices feed one validator field, and
 * each bloc state update refreshes the error shown under the picker. "Charger" validates, sends
 * the workbook, then resets the inner navigator to the invoice list. The bloc is created first in
 * the initializer list, so it exists before the picker and the form are wired to it.
 */
#include "screens/upload_facturation_adress.h"

#include "backend/api.h"
#include "backend/transfer.h"
#include "components/feedback/message_bar.h"
#include "components/feedback/upload_owner.h"
#include "components/form/form_field_error_widget.h"
#include "components/form/form_validator_bloc.h"
#include "components/pickers/document_picker.h"
#include "navigation/navigation_service.h"
#include "navigation/route_names.h"
#include "platform/log.h"

#include <QFileInfo>
#include <QLabel>

namespace {

const QString fileKey = QStringLiteral("file");

} // namespace

FormValidatorBloc *UploadFacturationAdress::registerBloc(QObject *parent)
{
    // One field, empty at the start, carrying the message given when no file is chosen.
    return new FormValidatorBloc(
        {{fileKey,
          ValidatorField(FormValue(), QStringLiteral("Veuillez charger un fichier excel contenant les adresses"))}},
        parent);
}

UploadFacturationAdress::UploadFacturationAdress(bool redirected, QWidget *parent)
    : FormScreen(QStringLiteral("Adresse de facturation"), parent),
      _bloc(registerBloc(this)),
      _picker(new DocumentPicker(column())),
      _fileError(new FormFieldErrorWidget(QString(), column()))
{
    setObjectName(QStringLiteral("uploadFacturationAdressPage"));
    // Only when redirected: a larger label in the accent colour asks for the addresses first.
    if (redirected) {
        auto *warning = new QLabel(QStringLiteral("Veuillez charger d'abord les adresses de la facturation"), column());
        warning->setObjectName(QStringLiteral("addressWarning"));
        QFont font = warning->font();
        font.setPixelSize(20);
        warning->setFont(font);
        QPalette accent = warning->palette();
        accent.setColor(QPalette::WindowText, QColor(0xFFFF6E40));
        warning->setPalette(accent);
        addToColumn(warning);
    }
    addGap(30);
    addThirdWide(_picker);
    addThirdWide(_fileError);
    addGap(20);
    addSubmitButton(QStringLiteral("Charger"), [this] { return _onSubmit(); });
    connect(_picker, &DocumentPicker::fileChanged, this, &UploadFacturationAdress::_onChange);
    setForm(_bloc, [this](const FormValidatorData &data) { _apply(data); });
}

void UploadFacturationAdress::_onChange(const std::optional<QString> &path)
{
    // A cleared choice puts the field back to its empty start value.
    _bloc->changeValue(fileKey, path ? FormValue(Zfile{*path}) : FormValue());
}

void UploadFacturationAdress::_apply(const FormValidatorData &data)
{
    _fileError->setError(data.fields.value(fileKey).error());
}

QCoro::Task<> UploadFacturationAdress::_onSubmit()
{
    // Every press is logged, also one made while a request runs.
    const bool valid = _bloc->validate();
    qCDebug(logData) << valid;
    // A second press while a request is still loading stops here, after validation and logging.
    if (_bloc->data().isLoading || !valid)
        co_return;
    // The screen can be closed during the upload; the pointer lets the check after the await see
    // that.
    QPointer<UploadFacturationAdress> self(this);
    const std::shared_ptr<Transfer> transfer = Transfer::create();
    const FormValues values = _bloc->getFormValues();
    const QString done = QStringLiteral("Votre fichier a bien été enregistré");
    // The field holds a Zfile here because validation passed; std::get throws for any other
    // alternative. The file name labels the transfer, and the same done text is passed on as its
    // success message.
    if (!co_await sendForm(Api::uploadAdress(values, transfer), transfer,
                           QFileInfo(std::get<Zfile>(values.value(fileKey)).url).fileName(), done)
        || !UploadOwner::isInFront(self))
        co_return;
    showMessageBar(this, done);
    // The invoice list alone: the registration screen that may have sent the user here goes too.
    if (Navigator *navigator = NavigationService::nestedNavigatorKey().currentState())
        navigator->pushNamedAndRemoveUntil(RouteNames::invoices, [](const Route &) { return false; });
}
