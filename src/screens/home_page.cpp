#include "screens/home_page.h"

#include "backend/api.h"
#include "backend/outcome.h"
#include "backend/transfer.h"
#include "components/feedback/message_bar.h"
#include "components/feedback/upload_owner.h"
#include "components/form/custom_dropdown_menu.h"
#include "components/form/form_field_error_widget.h"
#include "components/form/form_validator_bloc.h"
#include "components/pickers/multiple_image_picker.h"
#include "documents/generate_file.h"
#include "platform/log.h"

#include <QFileInfo>

namespace {

const QString dbKey = QStringLiteral("db");
const QString filesKey = QStringLiteral("files");

} // namespace

FormValidatorBloc *HomePage::registerBloc(QObject *parent)
{
    return new FormValidatorBloc({{filesKey, ValidatorField()},
                                  {dbKey, ValidatorField(QString(), QStringLiteral("Veuillez selection un noeud"))}},
                                 parent);
}

HomePage::HomePage(QWidget *parent)
    : FormScreen(QStringLiteral("Tallyvane"), parent),
      _bloc(registerBloc(this)),
      _nodes(new CustomDropdownMenu(
          {QStringLiteral("MSC"), QStringLiteral("CCN"), QStringLiteral("GGSN"), QStringLiteral("AIR")},
          [this](const QString &node) { _onChange(node); }, column())),
      _nodeError(new FormFieldErrorWidget(QString(), column())),
      _picker(new MultipleImagePicker({}, column()))
{
    setObjectName(QStringLiteral("homePage"));
    _nodes->setObjectName(QStringLiteral("nodeDropdown"));
    addThirdWide(_nodes);
    addThirdWide(_nodeError);
    addGap(30);
    addThirdWide(_picker);
    addGap(20);
    addSubmitButton(QStringLiteral("Telecharger"), [this] { return _onSubmit(); });
    connect(_picker, &MultipleImagePicker::filesChanged, this,
            [this](const QList<Zfile> &files) { _bloc->changeValue(filesKey, files); });
    setForm(_bloc, [this](const FormValidatorData &data) { _apply(data); });
}

void HomePage::_onChange(const QString &node)
{
    _bloc->changeValue(dbKey, node);
}

void HomePage::_apply(const FormValidatorData &data)
{
    _nodeError->setError(data.fields.value(dbKey).error());
}

QCoro::Task<> HomePage::_onSubmit()
{
    if (_bloc->data().isLoading || !_bloc->validate())
        co_return;
    QPointer<HomePage> self(this);
    // The button is usable again once the reply is in, also while the save dialog is open.
    const std::shared_ptr<Transfer> transfer = Transfer::create();
    const FormValues values = _bloc->getFormValues();
    const FormValue picked = values.value(filesKey);
    QStringList names;
    if (const auto *files = std::get_if<QList<Zfile>>(&picked))
        for (const Zfile &file : *files)
            names.append(QFileInfo(file.url).fileName());
    // No text for a success: the save dialog that follows tells it, wherever the user is.
    const std::optional<QByteArray> spreadsheet =
        co_await sendForm(Api::register_(values, transfer), transfer, names.join(QStringLiteral(", ")), {});
    if (!spreadsheet)
        co_return;

    // Saving does not depend on the screen: the user gets the spreadsheet even after moving on.
    const Outcome<std::optional<QString>> path = co_await capture(GenerateFile::saveFile(*spreadsheet));
    if (!path.ok()) {
        // The request went well, so no failure card; but the spreadsheet is lost unless the user knows to
        // send the files again (a full disk, a folder that takes no files).
        qCWarning(logError).noquote() << "missing-file spreadsheet not saved:" << path.errorText();
        if (QWidget *place = UploadOwner::isInFront(self) ? self.data() : UploadOwner::currentPlace())
            showMessageBar(place, QStringLiteral("Le fichier n'a pas pu être enregistré"));
        co_return;
    }
    if (!*path.value)
        co_return;
    if (QWidget *place = UploadOwner::isInFront(self) ? self.data() : UploadOwner::currentPlace())
        showFileSavedBar(place, **path.value);
}
