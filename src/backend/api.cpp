#include "backend/api.h"

#include "backend/backend_client.h"
#include "backend/body_pipe.h"
#include "backend/errors.h"
#include "backend/outcome.h"
#include "backend/reply_text_stream.h"
#include "backend/transfer.h"
#include "backend/whole_workbook.h"
#include "platform/log.h"
#include "platform/off_thread.h"

#include <QPromise>
#include <QScopeGuard>
#include <QtConcurrent>
#include <istream>
#include <memory>

namespace {

// A list load under way, and what stops it.
struct ListLoad
{
    explicit ListLoad(const std::shared_ptr<Transfer> &transfer) : transfer(transfer) { ended->start(); }

    // The download stops, and the decode with it, at once.
    void stop()
    {
        if (const std::shared_ptr<Transfer> following = transfer.lock())
            following->cancel();
        body->abandon();
    }

    std::weak_ptr<Transfer> transfer;
    std::shared_ptr<BodyPipe> body = std::make_shared<BodyPipe>();
    // Finished once its decode has ended, however it ended, or when it stopped before decoding anything. A
    // promise of its own: the decode's future cannot tell it, since taking the decode's result resets that
    // future, whichever thread is still watching it.
    std::shared_ptr<QPromise<void>> ended = std::make_shared<QPromise<void>>();
};

// The latest list load, while it runs.
std::shared_ptr<ListLoad> &latestListLoad()
{
    static std::shared_ptr<ListLoad> latest;
    return latest;
}

// For as long as a list load runs: it is the latest until a newer one comes, and when it ends (done, failed,
// or its caller gone) the reader of its body stops.
class ListLoadUnderWay
{
public:
    explicit ListLoadUnderWay(std::shared_ptr<ListLoad> load) : _load(std::move(load)) { }
    ~ListLoadUnderWay()
    {
        _load->body->abandon();
        if (latestListLoad() == _load)
            latestListLoad().reset();
    }
    Q_DISABLE_COPY_MOVE(ListLoadUnderWay)

private:
    std::shared_ptr<ListLoad> _load;
};

QList<InvoiceModel> decodeInvoiceList(std::shared_ptr<BodyPipe> body, std::shared_ptr<QPromise<void>> ended)
{
    const auto tell = qScopeGuard([&ended] { ended->finish(); });
    ReplyTextStream text(*body);
    std::istream utf8(&text);
    return InvoiceModel::listFromJson(utf8);
}

// The text of a form value, empty when it is absent or not a text.
QString formText(const FormValues &values, const QString &key)
{
    const FormValue value = values.value(key);
    const QString *text = std::get_if<QString>(&value);
    return text ? *text : QString();
}

Zfile formFile(const FormValues &values, const QString &key)
{
    const FormValue value = values.value(key);
    if (const Zfile *file = std::get_if<Zfile>(&value))
        return *file;
    throw FormValueError(QStringLiteral("Aucun fichier choisi (valeur « %1 » absente)").arg(key));
}

QList<Zfile> formFiles(const FormValues &values, const QString &key)
{
    const FormValue value = values.value(key);
    if (const QList<Zfile> *files = std::get_if<QList<Zfile>>(&value))
        return *files;
    throw FormValueError(QStringLiteral("Aucune liste de fichiers (valeur « %1 » absente)").arg(key));
}

// Exact, case-sensitive: anything else leaves the path ending in its "/".
QByteArray nodePathWord(const QString &node)
{
    if (node == u"MSC")
        return "msc";
    if (node == u"CCN")
        return "ccn";
    if (node == u"GGSN")
        return "ggsn";
    if (node == u"AIR")
        return "air";
    return {};
}

QByteArray trafficPathWord(const QString &kind)
{
    if (kind == u"voix")
        return "call";
    if (kind == u"sms")
        return "sms";
    return {};
}

} // namespace

QCoro::Task<AuthData> Api::authenticate(QString matricule, QString password)
{
    const HeaderList headers{{QByteArrayLiteral("Authorization"), Utils::buildBasicAuthorization(matricule, password)}};
    const HttpReply reply = co_await BackendClient::get(QByteArrayLiteral("/api/v1/authenticate"), headers);
    co_return AuthData::fromJson(JsonReader::parse(reply.text()));
}

QCoro::Task<UserModel> Api::getUser(QString id)
{
    const HeaderList headers = Utils::getRequestHeader();
    const HttpReply reply = co_await BackendClient::get("/api/v1/users/" + Utils::encodePathSegment(id), headers);
    co_return UserModel::fromJson(JsonReader::parse(reply.text()));
}

QCoro::Task<QList<InvoiceModel>> Api::getFactures(QueryMap criteria, std::shared_ptr<Transfer> transfer)
{
    const HeaderList headers = Utils::getRequestHeader();
    if (!transfer)
        transfer = Transfer::create(); // what a newer load stops this one with
    // A new list never waits behind an older one: the load still under way (the same page's earlier search,
    // or a page the side bar has covered since) stops, its download and its decode. Only the end of that
    // decode is waited for, the moment it takes to drop what it read: one decode runs at a time.
    const auto load = std::make_shared<ListLoad>(transfer);
    const std::shared_ptr<ListLoad> earlier = std::exchange(latestListLoad(), load);
    const ListLoadUnderWay underWay(load);
    if (earlier) {
        earlier->stop();
        const QFuture<void> earlierEnded = earlier->ended->future();
        co_await capture(OffThread::finished(earlierEnded));
    }
    if (transfer->isCancelled()) {
        load->ended->finish();
        throw TransferCancelled(); // superseded in turn while it waited
    }
    // A long list takes far longer than a frame to decode: a worker does it while the reply downloads,
    // each piece as it arrives and freed once read, and the window keeps drawing meanwhile.
    const QFuture<QList<InvoiceModel>> decoding =
        QtConcurrent::run(&OffThread::waitingPool(), decodeInvoiceList, load->body, load->ended);
    // The question mark stays even when no criterion is set.
    const QByteArray path = "/api/v1/factures?" + Utils::getQueryParams(criteria).toUtf8();
    const Outcome<HttpReply> got = co_await capture(BackendClient::get(path, headers, load->body, std::move(transfer)));
    if (!got.ok()) {
        // The request failed or was stopped: its decode ends before the failure goes on.
        load->body->abandon();
        const QFuture<void> stopping(decoding);
        co_await capture(OffThread::finished(stopping));
        std::rethrow_exception(got.error);
    }
    co_return co_await OffThread::result(decoding);
}

QCoro::Task<InvoiceModel> Api::getFacture(QString id)
{
    const HeaderList headers = Utils::getRequestHeader();
    const HttpReply reply = co_await BackendClient::get("/api/v1/facture/" + Utils::encodePathSegment(id), headers);
    co_return InvoiceModel::fromJson(JsonReader::parse(reply.text()));
}

QCoro::Task<QByteArray> Api::register_(FormValues values, std::shared_ptr<Transfer> transfer)
{
    QList<UploadFile> parts;
    for (const Zfile &file : formFiles(values, QStringLiteral("files")))
        parts.append({QByteArrayLiteral("files"), file.url});
    QByteArray spreadsheet =
        co_await _upload("/api/v1/" + nodePathWord(formText(values, QStringLiteral("db"))), parts, std::move(transfer));
    // It is saved as it came: a workbook cut short must never pass for the whole one.
    if (!isWholeWorkbook(spreadsheet))
        throw SocketFailure(
            QStringLiteral("The spreadsheet of %1 bytes does not end as a whole workbook").arg(spreadsheet.size()));
    co_return spreadsheet;
}

QCoro::Task<QByteArray> Api::registerCall(FormValues values, std::shared_ptr<Transfer> transfer)
{
    const QList<UploadFile> parts{{QByteArrayLiteral("file"), formFile(values, QStringLiteral("file")).url}};
    co_return co_await _upload("/api/v1/factures/" + trafficPathWord(formText(values, QStringLiteral("db"))), parts,
                               std::move(transfer));
}

QCoro::Task<QByteArray> Api::uploadAdress(FormValues values, std::shared_ptr<Transfer> transfer)
{
    const QList<UploadFile> parts{{QByteArrayLiteral("file"), formFile(values, QStringLiteral("file")).url}};
    co_return co_await _upload(QByteArrayLiteral("/api/v1/upload/address"), parts, std::move(transfer));
}

QCoro::Task<QByteArray> Api::_upload(QByteArray path, QList<UploadFile> files, std::shared_ptr<Transfer> transfer)
{
    // Bearer only: the multipart encoder sets the request's own content type with its boundary.
    const HeaderList headers = Utils::getRequestHeader();
    const HttpReply reply = co_await BackendClient::postMultipart(path, headers, files, std::move(transfer));
    co_return reply.body;
}

QCoro::Task<std::optional<QString>> Api::checkFacturationAdress()
{
    const HeaderList headers = Utils::getRequestHeader();
    const HttpReply reply = co_await BackendClient::get(QByteArrayLiteral("/api/v1/invoice/check"), headers);
    const Json decoded = JsonReader::parse(reply.text());
    qCDebug(logTest).noquote() << JsonReader::toQString(decoded.dump());
    co_return JsonReader::optionalText(JsonReader::requireObject(decoded, "invoice/check"), "_id");
}

QCoro::Task<Json> Api::modifyPassword(QString oldPassword, QString newPassword)
{
    HeaderList headers = Utils::getRequestHeader(true);
    // The body is UTF-8 and the backend reads the charset parameter, as the usual HTTP clients send it.
    for (auto &[name, value] : headers) {
        if (name == "Content-Type")
            value += "; charset=utf-8";
    }
    Json body = Json::object();
    body["oldPassword"] = JsonReader::toStdString(oldPassword);
    body["newPassword"] = JsonReader::toStdString(newPassword);
    const HttpReply reply = co_await BackendClient::post(QByteArrayLiteral("/api/v1/users-change-password"), headers,
                                                         QByteArray::fromStdString(body.dump()));
    co_return JsonReader::parse(reply.text());
}
