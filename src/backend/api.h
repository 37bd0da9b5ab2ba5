#pragma once

#include "backend/auth_data.h"
#include "backend/invoice_model.h"
#include "backend/json.h"
#include "backend/multipart_form.h"
#include "backend/user_model.h"
#include "backend/utils.h"
#include "backend/zfile.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <memory>
#include <optional>

class Transfer;

// One static asynchronous operation per backend endpoint. Failure statuses raise HttpError, an
// unreachable backend SocketFailure; decode errors pass through unchanged.
class Api
{
public:
    // Basic credentials only: never the bearer token of a registered session.
    static QCoro::Task<AuthData> authenticate(QString matricule, QString password);
    static QCoro::Task<UserModel> getUser(QString id);

    // The invoices matching `criteria` (the search form's values or SearchModel().toMap()), in the
    // reply's order. One malformed element fails the whole list. `transfer` follows the download and
    // stops it with its decoding (TransferCancelled). A newer list load stops one still under way, which
    // then raises TransferCancelled as if its own transfer had been stopped.
    static QCoro::Task<QList<InvoiceModel>> getFactures(QueryMap criteria, std::shared_ptr<Transfer> transfer = {});
    static QCoro::Task<InvoiceModel> getFacture(QString id);

    // The uploads: `transfer` follows how much is sent and stops the upload (TransferCancelled).
    //
    // The missing-file check: uploads values["files"] (a list of Zfile, one part "files" each) to the
    // node named by values["db"] and returns the spreadsheet the backend sends back, only when it came
    // whole (a workbook cut short throws SocketFailure). Named with a trailing underscore because
    // `register` is a C++ keyword. Throws FormValueError, before sending, when "files" is absent; an
    // empty list is sent as a form without parts.
    static QCoro::Task<QByteArray> register_(FormValues values, std::shared_ptr<Transfer> transfer = {});
    // Interco traffic: values["file"] (a Zfile) for the kind values["db"] ("voix" or "sms").
    static QCoro::Task<QByteArray> registerCall(FormValues values, std::shared_ptr<Transfer> transfer = {});
    // The partners' billing addresses: values["file"] (a Zfile).
    static QCoro::Task<QByteArray> uploadAdress(FormValues values, std::shared_ptr<Transfer> transfer = {});

    // The identifier of the registered billing addresses, or nothing when there are none yet.
    static QCoro::Task<std::optional<QString>> checkFacturationAdress();
    // Returns the decoded reply; an empty or non-JSON success body throws JsonParseError.
    static QCoro::Task<Json> modifyPassword(QString oldPassword, QString newPassword);

private:
    static QCoro::Task<QByteArray> _upload(QByteArray path, QList<UploadFile> files,
                                           std::shared_ptr<Transfer> transfer);
};
