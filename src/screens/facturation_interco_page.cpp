/*
 * A form screen with a traffic-kind dropdown and a workbook picker, validated by a
 * FormValidatorBloc under the keys "file" and "db". Widget callbacks push values into the bloc,
 * and the bloc's data comes back through _apply to the two error labels. After the first frame the
 * page checks for a billing address and may open the address route. Submitting validates, uploads
 * through sendForm and, if the page is still in front, shows a confirmation and navigates to the
 * invoice list.
 */
#include "screens/facturation_interco_page.h"

#include "backend/api.h"
#include "backend/outcome.h"
#include "backend/transfer.h"
#include "components/after_first_frame.h"
#include "components/feedback/message_bar.h"
#include "components/feedback/upload_owner.h"
#include "components/form/custom_dropdown_menu.h"
#include "components/form/form_field_error_widget.h"
#include "components/form/form_validator_bloc.h"
#include "components/pickers/document_picker.h"
#include "navigation/navigation_service.h"
#include "navigation/route_names.h"
#include "navigation/still_shown.h"
#include "platform/log.h"

#include <QFileInfo>

namespace {

// These are the bloc's field keys: the picker writes fileKey and the dropdown writes dbKey, and
// _apply reads both back.
const QString fileKey = QStringLiteral("file");
const QString dbKey = QStringLiteral("db");

} // namespace

FormValidatorBloc *FacturationIntercoPage::registerBloc(QObject *parent)
{
    // Both fields start empty, each with its own error message: an empty FormValue for the file
    // and an empty string for the kind.
    return new FormValidatorBloc(
        {{fileKey, ValidatorField(FormValue(), QStringLiteral("Veuillez charger un fichier excel"))},
         {dbKey, ValidatorField(QString(), QStringLiteral("Veuillez selectionner un noeud"))}},
        parent);
}

FacturationIntercoPage::FacturationIntercoPage(QWidget *parent)
    : FormScreen(QStringLiteral("Facturation"), parent),
      _bloc(registerBloc(this)),
      _kinds(new CustomDropdownMenu(
          {QStringLiteral("voix"), QStringLiteral("sms")}, [this](const QString &kind) { _onDbChange(kind); },
          column())),
      _kindError(new FormFieldErrorWidget(QString(), column())),
      _picker(new DocumentPicker(column())),
      _fileError(new FormFieldErrorWidget(QString(), column()))
{
    setObjectName(QStringLiteral("facturationIntercoPage"));
    _kinds->setObjectName(QStringLiteral("kindDropdown"));
    // The add calls set the on-screen order: the kind and its error, the picker and its error,
    // then the submit button.
    addGap(30);
    addThirdWide(_kinds);
    addThirdWide(_kindError);
    addGap(30);
    addThirdWide(_picker);
    addThirdWide(_fileError);
    addGap(20);
    addSubmitButton(QStringLiteral("Telecharger"), [this] { return _onSubmit(); });
    connect(_picker, &DocumentPicker::fileChanged, this, &FacturationIntercoPage::_onChange);
    // _apply receives the bloc's data, so the error labels follow the bloc rather than the
    // widgets.
    setForm(_bloc, [this](const FormValidatorData &data) { _apply(data); });
    // This is deferred past the first frame so the page draws before the network request starts.
    afterFirstFrame(this, [this] { fetchFacturationAdress(); });
}

QCoro::Task<> FacturationIntercoPage::fetchFacturationAdress()
{
    // The guard is needed because the page can be destroyed while the request is pending.
    QPointer<FacturationIntercoPage> self(this);
    const Outcome<std::optional<QString>> addresses = co_await capture(Api::checkFacturationAdress());
    if (!addresses.ok()) {
        // Not reported: the form stays usable and the registration itself will tell what is wrong.
        qCDebug(logError).noquote() << "billing-address check:" << addresses.errorText();
        co_return;
    }
    // A present address means nothing to do. An absent one opens the billing-address route on the
    // nested navigator, but only while this page is still shown.
    if (*addresses.value || !isStillShown(self))
        co_return;
    if (Navigator *navigator = NavigationService::nestedNavigatorKey().currentState())
        navigator->pushNamed(RouteNames::billingAddresses, true);
}

void FacturationIntercoPage::_onDbChange(const QString &kind)
{
    _bloc->changeValue(dbKey, kind);
}

void FacturationIntercoPage::_onChange(const std::optional<QString> &path)
{
    // A cleared picker stores an empty FormValue again, so the next validation reports the missing
    // file.
    _bloc->changeValue(fileKey, path ? FormValue(Zfile{*path}) : FormValue());
}

void FacturationIntercoPage::_apply(const FormValidatorData &data)
{
    _kindError->setError(data.fields.value(dbKey).error());
    _fileError->setError(data.fields.value(fileKey).error());
}

QCoro::Task<> FacturationIntercoPage::_onSubmit()
{
    // A second click while a submission is loading is ignored, and nothing is sent when validation
    // fails.
    if (_bloc->data().isLoading || !_bloc->validate())
        co_return;
    QPointer<FacturationIntercoPage> self(this);
    const std::shared_ptr<Transfer> transfer = Transfer::create();
    const FormValues values = _bloc->getFormValues();
    const QString done = QStringLiteral("Votre fichier a bien été charger");
    // The same transfer goes to the API call and to sendForm. The upload is labelled with the file
    // name of the chosen path, for example /home/u/traffic.xlsx gives traffic.xlsx.
    if (!co_await sendForm(Api::registerCall(values, transfer), transfer,
                           QFileInfo(std::get<Zfile>(values.value(fileKey)).url).fileName(), done)
        || !UploadOwner::isInFront(self))
        co_return;
    // This is reached only after a successful send while the page is still in front. Otherwise the
    // early return leaves the message and navigation undone, so they never land on a screen the
    // user has left.
    showMessageBar(this, done);
    NavigationService::navigate(RouteNames::invoices);
}
