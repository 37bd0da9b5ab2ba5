/*
 * Tests how the client handles bad local input: unreadable stored sessions, picked files that
 * vanish before sending, the longest legal file names, save targets that refuse the file, and
 * invoice texts turned into file names. A RecordingServer answering 200 to POSTs matching /api/v1
 * serves the whole run, and a session for user u1 is set up once. Before each row, init gives it a
 * fresh temporary folder and freshly installed scripted dialogs that answer save prompts with a
 * chosen path. Disk-full rows cap file size only around the save call itself.
 */
#include "backend/api.h"
#include "backend/auth_service.h"
#include "backend/errors.h"
#include "backend/secure_store.h"
#include "backend/unique_instance.h"
#include "disk_full_after.h"
#include "documents/generate_file.h"
#include "documents/generate_pdf.h"
#include "documents/invoice_file_name.h"
#include "platform/scripted_file_dialogs.h"
#include "support/await_task.h"
#include "support/recording_server.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

// What the client reads from and writes to this machine at its worst: a stored session that is not one,
// picked workbooks that are gone by the time they are sent, save targets that cannot take the file,
// names no file system likes. Each ends in a clear error, and nothing half-written passes for saved.
class TestBadLocalInput : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();
    // Each _data slot fills QTest's table; the slot of the same name without the suffix then runs
    // once per row.
    void unusableStoredSession_data();
    void unusableStoredSession();
    void pickedFileGoneBeforeUpload_data();
    void pickedFileGoneBeforeUpload();
    void uploadKeepsLongestNames_data();
    void uploadKeepsLongestNames();
    void unwritableSaveTarget_data();
    void unwritableSaveTarget();
    void bulkSaveOfHostileNames();
    void bulkSaveStopsAtUnwritableName_data();
    void bulkSaveStopsAtUnwritableName();

private:
    // Aborts the whole run with qFatal on a failed open or a short write, so no check ever runs
    // against a missing fixture; returns the full path inside the row's folder.
    QString _writeFile(const QString &name, const QByteArray &content = "PK workbook");
    // Lists regular files only, hidden and system ones included, so dot-named leftovers count
    // while folders such as taken.pdf never appear.
    QStringList _filesIn(const QString &folder) const;

    std::unique_ptr<RecordingServer> _server;
    // Replaced in init for every row; dropping the previous QTemporaryDir removes its folder.
    std::unique_ptr<QTemporaryDir> _dir;
    ScriptedFileDialogs *_dialogs = nullptr;
};

namespace {

// Sets only the three fields used here; the other fields keep their defaults.
InvoiceModel invoiceFrom(const QString &mois, const QString &numero, const QString &origine)
{
    InvoiceModel invoice;
    invoice.mois = mois;
    invoice.numero = numero;
    invoice.origine = origine;
    return invoice;
}

// Drops the last four characters and assumes a ".pdf" ending, e.g. "x.pdf" gives "x".
// saveMultipleFiles takes names without the extension.
QString withoutPdf(const QString &name)
{
    return name.chopped(4);
}

} // namespace

void TestBadLocalInput::initTestCase()
{
    _server = std::make_unique<RecordingServer>();
    _server->reply("POST", "/api/v1/.*", 200, "ok", "application/octet-stream");
    // Gives every API call a signed-in user u1 with token tok-1.
    locator().update(AuthData{QStringLiteral("u1"), QStringLiteral("tok-1")});
}

void TestBadLocalInput::init()
{
    _server->makeCurrent();
    // Clears earlier traffic, so requestCount and lastRequest see only this row's requests.
    _server->clearRequests();
    // A fresh folder per row keeps the _filesIn listings free of other rows' files.
    _dir = std::make_unique<QTemporaryDir>();
    QVERIFY(_dir->isValid());
    _dialogs = &ScriptedFileDialogs::install();
}

void TestBadLocalInput::cleanupTestCase()
{
    // Removes the session text left in the store by the unusableStoredSession rows.
    QVERIFY(awaitTask(AuthService::removeAuthData()).ok());
}

QString TestBadLocalInput::_writeFile(const QString &name, const QByteArray &content)
{
    const QString path = _dir->filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

QStringList TestBadLocalInput::_filesIn(const QString &folder) const
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// clang-format off
void TestBadLocalInput::unusableStoredSession_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain text") << "session de Jean" << "JsonParseError";
    QTest::newRow("empty") << "" << "JsonParseError";
    QTest::newRow("cut short") << R"({"_id":"u1","accessToken":"t)" << "JsonParseError";
    // A million opening brackets must end as a parse error, not a crash.
    QTest::newRow("nested a million levels") << QString(1'000'000, u'[') << "JsonParseError";
    // Valid JSON of the wrong shape from here on: these rows must give a type error, not a parse
    // error.
    QTest::newRow("null") << "null" << "JsonTypeError";
    QTest::newRow("array") << R"(["u1","tok"])" << "JsonTypeError";
    QTest::newRow("token missing") << R"({"_id":"u1"})" << "JsonTypeError";
    QTest::newRow("token a number") << R"({"_id":"u1","accessToken":12})" << "JsonTypeError";
}
// clang-format on

void TestBadLocalInput::unusableStoredSession()
{
    QFETCH(QString, stored);
    QFETCH(QString, expected);
    // Writes the raw text under the key getAuthData reads, bypassing sign-in.
    QVERIFY(awaitTask(SecureStore::instance().write(AuthService::storageKey, stored)).ok());

    const auto outcome = awaitTask(AuthService::getAuthData());
    QVERIFY(!outcome.ok());
    // Together with the next check, this requires exactly the expected error kind and rules out
    // the other.
    QCOMPARE(outcome.errorAs<JsonParseError>().has_value(), expected == u"JsonParseError");
    QCOMPARE(outcome.errorAs<JsonTypeError>().has_value(), expected == u"JsonTypeError");
    // Left as it was, for the next sign-in to overwrite.
    const auto raw = awaitTask(SecureStore::instance().read(AuthService::storageKey));
    QVERIFY(raw.ok());
    QCOMPARE(raw.value->value_or(QStringLiteral("<none>")), stored);
}

// clang-format off
void TestBadLocalInput::pickedFileGoneBeforeUpload_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("change"); // what happens to the picked file between the pick and the press
    // Three operations times three changes gives nine rows.
    for (const char *operation : {"register", "registerCall", "uploadAdress"}) {
        for (const char *change : {"deleted", "replaced by a folder", "its folder deleted"})
            QTest::addRow("%s, %s", operation, change) << operation << change;
    }
}
// clang-format on

void TestBadLocalInput::pickedFileGoneBeforeUpload()
{
    QFETCH(QString, operation);
    QFETCH(QString, change);
    // A subfolder lets the "its folder deleted" row remove the file's parent.
    QVERIFY(QDir(_dir->path()).mkdir(QStringLiteral("picked")));
    const QString path = _writeFile(QStringLiteral("picked/trafic.xlsx"));
    // The Zfile is made while the file still exists, as a pick would be.
    const Zfile picked{path};

    // Every change starts by deleting the file; the folder row then puts a directory at the same
    // path.
    QVERIFY(QFile::remove(path));
    if (change == u"replaced by a folder")
        QVERIFY(QDir().mkdir(path));
    else if (change == u"its folder deleted")
        QVERIFY(QDir(_dir->filePath(QStringLiteral("picked"))).removeRecursively());

    // Any operation other than the first two falls through to uploadAdress.
    Outcome<QByteArray> outcome;
    if (operation == u"register")
        outcome = awaitTask(Api::register_({{"db", QStringLiteral("MSC")}, {"files", QList<Zfile>{picked}}}));
    else if (operation == u"registerCall")
        outcome = awaitTask(Api::registerCall({{"db", QStringLiteral("voix")}, {"file", picked}}));
    else
        outcome = awaitTask(Api::uploadAdress({{"file", picked}}));

    const auto error = outcome.errorAs<FileError>();
    QVERIFY2(error, qPrintable(outcome.errorText()));
    QCOMPARE(error->path(), path);
    QVERIFY2(QString::fromUtf8(error->what())
                 .startsWith(QStringLiteral("Impossible de lire le fichier « %1 » : ").arg(path)),
             error->what());
    // Zero requests: the file is read before anything is sent.
    QCOMPARE(_server->requestCount(), size_t(0)); // nothing, not even part of a request, went out
}

// clang-format off
void TestBadLocalInput::uploadKeepsLongestNames_data()
{
    QTest::addColumn<QString>("name");
    // 250 + 5 = 255 bytes.
    QTest::newRow("255 bytes") << QString(250, u'a') + QStringLiteral(".xlsx"); // the most a name can hold
    // "é" takes two bytes in UTF-8, so 125 × 2 + 5 = 255 bytes in 130 characters.
    QTest::newRow("255 bytes, two per character") << QString(125, u'é') + QStringLiteral(".xlsx");
}
// clang-format on

void TestBadLocalInput::uploadKeepsLongestNames()
{
    QFETCH(QString, name);
    const Zfile picked{_writeFile(name, "payload")};
    const auto outcome = awaitTask(Api::uploadAdress({{"file", picked}}));
    QVERIFY2(outcome.ok(), qPrintable(outcome.errorText()));
    const RecordedRequest request = _server->lastRequest();
    QCOMPARE(request.parts.size(), size_t(1));
    QCOMPARE(request.parts[0].filename, name.toStdString()); // whole, not cut to fit anything
    QCOMPARE(request.parts[0].content, std::string("payload"));
}

// clang-format off
void TestBadLocalInput::unwritableSaveTarget_data()
{
    QTest::addColumn<QString>("saver"); // "pdf" or "xlsx"
    QTest::addColumn<QString>("target"); // "%1" stands for the test's folder
    QTest::addColumn<bool>("diskFull");
    for (const char *saver : {"pdf", "xlsx"}) {
        QTest::addRow("%s, folder is a regular file", saver) << saver << "%1/plain.txt/facture.pdf" << false;
        QTest::addRow("%s, folder that refuses files", saver) << saver << "/proc/facture.pdf" << false;
        QTest::addRow("%s, folder that does not exist", saver) << saver << "%1/gone/facture.pdf" << false;
        QTest::addRow("%s, target is a folder", saver) << saver << "%1/taken.pdf" << false;
        // 252 + 4 = 256 bytes, one past the 255 that a name can hold.
        QTest::addRow("%s, name of 256 bytes", saver) << saver << "%1/" + QString(252, u'n') + ".pdf" << false;
        // The 1 MiB written runs past the 64 KiB cap set by DiskFullAfter.
        QTest::addRow("%s, disk full", saver) << saver << "%1/facture.pdf" << true;
    }
}
// clang-format on

void TestBadLocalInput::unwritableSaveTarget()
{
    QFETCH(QString, saver);
    QFETCH(QString, target);
    QFETCH(bool, diskFull);
    // Both fixtures are made in every row, so the final listing is the same for all rows.
    _writeFile(QStringLiteral("plain.txt"), "not a folder");
    QVERIFY(QDir(_dir->path()).mkdir(QStringLiteral("taken.pdf")));
    const QString path = target.arg(_dir->path());
    _dialogs->choose(path);
    const QByteArray bytes(1024 * 1024, 'x');

    Outcome<std::optional<QString>> outcome;
    {
        // Optional, so only disk-full rows are capped. The inner block ends before the checks, and
        // the destructor restores the limit and the SIGXFSZ handler before any later file work.
        std::optional<DiskFullAfter> full;
        if (diskFull)
            full.emplace(64 * 1024);
        // Only the PDF saver takes a suggested name.
        outcome = saver == u"pdf" ? awaitTask(GeneratePdf::saveFile(bytes, QStringLiteral("facture.pdf")))
                                  : awaitTask(GenerateFile::saveFile(bytes));
    }

    const auto error = outcome.errorAs<FileError>();
    QVERIFY2(error, qPrintable(outcome.errorText()));
    QCOMPARE(error->path(), path);
    QVERIFY2(QString::fromUtf8(error->what()).startsWith(QStringLiteral("Impossible d'écrire le fichier « ")),
             error->what());
    // Nothing half-written anywhere: not at the target, not as a leftover beside it.
    QVERIFY(!QFileInfo(path).isFile());
    // Only plain.txt may remain; taken.pdf is a folder and is not listed.
    QCOMPARE(_filesIn(_dir->path()), QStringList{"plain.txt"});
}

void TestBadLocalInput::bulkSaveOfHostileNames()
{
    // Record texts as a backend might send them: every name still lands directly in the chosen folder.
    const QList<InvoiceModel> invoices = {
        invoiceFrom(QStringLiteral("03/2024"), QStringLiteral("1"), QStringLiteral("../../etc")),
        invoiceFrom(QStringLiteral("Mars \"2024\""), QStringLiteral("2"), QStringLiteral("Orange\r\nCI")),
        invoiceFrom(QStringLiteral("."), QStringLiteral(".."), QStringLiteral("C:\\Windows\\x")),
        // 255 bytes in all, the longest name a file can have.
        invoiceFrom(QStringLiteral("Août"), QStringLiteral("3"), QString(213, u'o')),
    };
    QList<QByteArray> documents;
    QStringList names;
    for (const InvoiceModel &invoice : invoices) {
        // Each document's content differs by its numero.
        documents.append("%PDF " + invoice.numero.toUtf8());
        names.append(withoutPdf(invoiceFileName(invoice)));
    }
    const QString folder = _dir->filePath(QStringLiteral("factures"));
    QVERIFY(QDir().mkdir(folder));
    _dialogs->choose(folder);

    const auto outcome = awaitTask(GeneratePdf::saveMultipleFiles(documents, names));
    QVERIFY(outcome.ok());
    // On success the chosen folder comes back.
    QCOMPARE(*outcome.value, std::optional<QString>(folder));
    QStringList expected;
    for (const QString &name : std::as_const(names))
        expected.append(name + QStringLiteral(".pdf"));
    // Sorted so the list compares against the name-ordered listing.
    expected.sort();
    QCOMPARE(_filesIn(folder), expected);
    // Empty because folders are not listed: no name such as "../../etc" escaped the chosen folder.
    QCOMPARE(_filesIn(_dir->path()), QStringList()); // nothing beside the folder
    QCOMPARE(names.last().toUtf8().size() + 4, 255);
}

// clang-format off
void TestBadLocalInput::bulkSaveStopsAtUnwritableName_data()
{
    QTest::addColumn<QString>("secondName");
    QTest::addColumn<bool>("diskFull");
    // 252 + ".pdf" = 256 bytes, so the second file fails on its name.
    QTest::newRow("name of 256 bytes") << QString(252, u'n') << false;
    // The second document is 1 MiB against a 64 KiB cap; the first is only a few bytes, so it is
    // written whole.
    QTest::newRow("disk full on the second file") << QStringLiteral("b") << true;
}
// clang-format on

void TestBadLocalInput::bulkSaveStopsAtUnwritableName()
{
    QFETCH(QString, secondName);
    QFETCH(bool, diskFull);
    const QString folder = _dir->path();
    _dialogs->choose(folder);
    // QTest fails the row if this warning is not logged, so the error must be reported with the
    // file's name and a reason.
    QTest::ignoreMessage(
        QtWarningMsg,
        QRegularExpression(QStringLiteral(
            "^Erreur lors de l'enregistrement des fichiers PDF : Impossible d'écrire le fichier « .+ » : .+")));
    Outcome<std::optional<QString>> outcome;
    {
        std::optional<DiskFullAfter> full;
        if (diskFull)
            full.emplace(64 * 1024);
        outcome = awaitTask(GeneratePdf::saveMultipleFiles({"%PDF a", QByteArray(1024 * 1024, 'b'), "%PDF c"},
                                                           {QStringLiteral("a"), secondName, QStringLiteral("c")}));
    }
    // A failed bulk save comes back as success carrying nullopt, not as an error.
    QVERIFY(outcome.ok()); // never raises
    QCOMPARE(*outcome.value, std::nullopt);
    // The file before the failure stays; no part of the failed one, nothing after it.
    QCOMPARE(_filesIn(folder), QStringList{"a.pdf"});
}

// Builds main with a QCoreApplication; the tests show no windows.
QTEST_GUILESS_MAIN(TestBadLocalInput)
#include "tst_bad_local_input.moc"
