/*
 * Tests two things against scripted dialogs: the file name an invoice is saved under, and how
 * GeneratePdf and GenerateFile write bytes through save and folder dialogs. init gives every test
 * function a new, empty temporary folder and takes the dialogs object that
 * ScriptedFileDialogs::install returns. Answers queued with choose, cancel or fail are used by the
 * dialogs the saving code opens, and requests() records what each dialog was asked. Each save runs
 * to completion through awaitTask. Its outcome is then checked for an error, a chosen path or
 * nullopt, and against what the folder holds on disk.
 */
#include "backend/errors.h"
#include "documents/generate_file.h"
#include "documents/generate_pdf.h"
#include "documents/invoice_file_name.h"
#include "platform/scripted_file_dialogs.h"
#include "support/await_task.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <sys/resource.h>

// Saving generated files through the dialogs, and the name every saved invoice gets.
class TestSavingFiles : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs before every test function. Assigning a new QTemporaryDir destroys the previous one and
    // its contents, so files from one test never show in the next test's folder checks.
    void init();
    void invoiceFileName_data();
    void invoiceFileName();
    void saveFileWritesWhereChosen();
    void saveFileCancelled();
    void spreadsheetReplacesExistingFile();
    void failedWriteKeepsTheOldFile();
    void multipleListsMustPair_data();
    void multipleListsMustPair();
    void multipleCancelled();

private:
    // Reads a whole file back for comparison.
    static QByteArray _read(const QString &path);
    // Writes the prepared content a test starts from.
    static void _write(const QString &path, const QByteArray &bytes);

    // Held through a pointer so that init can replace it for each test function.
    std::unique_ptr<QTemporaryDir> _dir;
    ScriptedFileDialogs *_dialogs = nullptr;
};

void TestSavingFiles::init()
{
    _dir = std::make_unique<QTemporaryDir>();
    QVERIFY(_dir->isValid());
    _dialogs = &ScriptedFileDialogs::install();
}

QByteArray TestSavingFiles::_read(const QString &path)
{
    QFile file(path);
    // Returns a marker instead of failing, so an unreadable file still shows up as a readable
    // mismatch in QCOMPARE.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void TestSavingFiles::_write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // Aborts the whole run on a failed open or a short write, since every later check would rest
    // on content that is not there.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// clang-format off
void TestSavingFiles::invoiceFileName_data()
{
    // Three invoice fields go into ::invoiceFileName, and the last column is the exact name it
    // must return. The three fields are joined by '_'. For example, "03/2024", "7" and "MTN" give
    // "Facture N° 03_2024_7_MTN_DF_DG_DM-VANTELCO.pdf".
    QTest::addColumn<QString>("mois");
    QTest::addColumn<QString>("numero");
    QTest::addColumn<QString>("origine");
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << "Mars 2024" << "12" << "Orange CI"
                           << "Facture N° Mars 2024_12_Orange CI_DF_DG_DM-VANTELCO.pdf";
    QTest::newRow("slash in mois") << "03/2024" << "7" << "MTN" << "Facture N° 03_2024_7_MTN_DF_DG_DM-VANTELCO.pdf";
    QTest::newRow("backslash in origine") << "03-2024" << "7" << R"(MTN\CI)" << "Facture N° 03-2024_7_MTN_CI_DF_DG_DM-VANTELCO.pdf";
    // Each of ':', '*', '?', '"', '<', '>', '|', tab, newline and DEL becomes '_'. The four
    // characters of numero give four underscores, and with the two joining underscores
    // "a_b_c_d______" follows.
    QTest::newRow("every forbidden character") << "a:b*c?d" << "\"<>|" << "x\ty\nz\x7f"
                                               << "Facture N° a_b_c_d______x_y_z__DF_DG_DM-VANTELCO.pdf";
    // Dots are kept as they are, and only the slashes change, so ".." stays in the name.
    QTest::newRow("parent folder") << ".." << "null" << "../.." << "Facture N° .._null_.._.._DF_DG_DM-VANTELCO.pdf";
    QTest::newRow("other characters unchanged") << "Août" << "F-1.5" << "Côte d’Ivoire (Moov)"
                                                << "Facture N° Août_F-1.5_Côte d’Ivoire (Moov)_DF_DG_DM-VANTELCO.pdf";
}
// clang-format on

void TestSavingFiles::invoiceFileName()
{
    QFETCH(QString, mois);
    QFETCH(QString, numero);
    QFETCH(QString, origine);
    QFETCH(QString, name);
    // Only mois, numero and origine are set. The name must not depend on any other field.
    InvoiceModel invoice;
    invoice.mois = mois;
    invoice.numero = numero;
    invoice.origine = origine;
    QCOMPARE(::invoiceFileName(invoice), name);
}

// A PDF goes to the path the dialog answers with, exactly as given: no ".pdf" is added to a name
// typed without it. The dialog still receives the suggested name and the PDF filter.
void TestSavingFiles::saveFileWritesWhereChosen()
{
    // A name typed without extension is used exactly as typed.
    const QString chosen = _dir->filePath(QStringLiteral("facture sans extension"));
    // The answer is queued before the save starts, because awaitTask runs the whole save, dialog
    // included, before returning.
    _dialogs->choose(chosen);
    const QByteArray pdf("%PDF-1.4 facture\n%%EOF\n");
    const auto outcome =
        awaitTask(GeneratePdf::saveFile(pdf, QStringLiteral("Facture N° 03_2024_7_MTN_DF_DG_DM-VANTELCO.pdf")));
    QVERIFY2(outcome.ok(), qPrintable(outcome.errorText()));
    // The value is an optional path: the path written to, or nullopt when the user cancelled.
    QCOMPARE(*outcome.value, std::optional<QString>(chosen));
    QCOMPARE(_read(chosen), pdf);
    // Exactly one entry, so nothing else was created beside the chosen file.
    QCOMPARE(QDir(_dir->path()).entryList(QDir::Files), QStringList{"facture sans extension"});

    // The first recorded request is the single save dialog this test opened.
    const ScriptedFileDialogs::Request request = _dialogs->requests().at(0);
    QCOMPARE(request.kind, ScriptedFileDialogs::Kind::SaveFile);
    QCOMPARE(request.suggestedName, QStringLiteral("Facture N° 03_2024_7_MTN_DF_DG_DM-VANTELCO.pdf"));
    QCOMPARE(request.filter, (FileTypeFilter{QStringLiteral("Fichiers PDF"), {"*.pdf"}}));
}

void TestSavingFiles::saveFileCancelled()
{
    // Two cancels are queued because each of the two saves below opens one dialog and uses one
    // answer.
    _dialogs->cancel();
    _dialogs->cancel();
    const auto pdf = awaitTask(GeneratePdf::saveFile("%PDF", QStringLiteral("x.pdf")));
    const auto xlsx = awaitTask(GenerateFile::saveFile("PK"));
    // A cancel is not an error: both outcomes are ok and carry nullopt.
    QVERIFY(pdf.ok() && xlsx.ok());
    QCOMPARE(*pdf.value, std::nullopt);
    QCOMPARE(*xlsx.value, std::nullopt);
    QVERIFY(QDir(_dir->path()).isEmpty());
}

// Overwriting must truncate. The old 4096 bytes are far longer than the 8 new ones, so any
// leftover tail would show in the comparison.
void TestSavingFiles::spreadsheetReplacesExistingFile()
{
    const QString target = _dir->filePath(QStringLiteral("missing_file.xlsx"));
    _write(target, QByteArray(4096, 'o')); // longer than the new content: nothing of it may remain
    _dialogs->choose(target);
    // The length is given explicitly because the content holds a NUL byte, which would end a
    // C-string construction early.
    const QByteArray xlsx("PK\x03\x04\0new", 8);
    const auto outcome = awaitTask(GenerateFile::saveFile(xlsx));
    QVERIFY2(outcome.ok(), qPrintable(outcome.errorText()));
    QCOMPARE(*outcome.value, std::optional<QString>(target));
    QCOMPARE(_read(target), xlsx);
    const ScriptedFileDialogs::Request request = _dialogs->requests().at(0);
    // With no name passed, the spreadsheet dialog suggests this fixed name.
    QCOMPARE(request.suggestedName, QStringLiteral("missing_file.xlsx"));
    QCOMPARE(request.filter, (FileTypeFilter{QStringLiteral("Fichiers XLSX"), {"*.xlsx"}}));
}

// A write that fails part way must leave the earlier file untouched and leave no partial file
// behind.
void TestSavingFiles::failedWriteKeepsTheOldFile()
{
    const QString target = _dir->filePath(QStringLiteral("missing_file.xlsx"));
    _write(target, "the good spreadsheet");
    _dialogs->choose(target);

    // The disk "fills up" halfway through the new content.
    rlimit previous{};
    // RLIMIT_FSIZE caps the size of any file this process writes, here at 64 KiB, so the 1 MiB
    // content fails part way through.
    QVERIFY(getrlimit(RLIMIT_FSIZE, &previous) == 0);
    // SIGXFSZ is ignored because its default action terminates the process. When it is ignored,
    // the write over the limit fails with an error instead.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = previous;
    limited.rlim_cur = 64 * 1024;
    QVERIFY(setrlimit(RLIMIT_FSIZE, &limited) == 0);
    const auto outcome = awaitTask(GenerateFile::saveFile(QByteArray(1024 * 1024, 'n')));
    // Limit and handler are restored straight after the save, before any QVERIFY that could return
    // early and leave them in force.
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    // Null when the outcome succeeded or failed with another error type. The message then shows
    // the error text.
    const auto error = outcome.errorAs<FileError>();
    QVERIFY2(error, qPrintable(outcome.errorText()));
    QCOMPARE(error->path(), target);
    QCOMPARE(_read(target), QByteArray("the good spreadsheet"));
    // Hidden files are listed too, so a leftover dot-named file would also fail this check.
    QCOMPARE(QDir(_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"missing_file.xlsx"}); // no leftover
}

// clang-format off
void TestSavingFiles::multipleListsMustPair_data()
{
    // Two inputs to reject: counts that differ, and two empty lists even though their counts
    // match.
    QTest::addColumn<int>("documents");
    QTest::addColumn<int>("names");
    QTest::newRow("three documents, two names") << 3 << 2;
    QTest::newRow("no documents") << 0 << 0;
}
// clang-format on

void TestSavingFiles::multipleListsMustPair()
{
    QFETCH(int, documents);
    QFETCH(int, names);
    // A folder answer is queued only to prove it is never used. The empty request list below shows
    // the lists are checked before any picker opens.
    _dialogs->choose(_dir->path());
    // The warning must be printed, and ignoreMessage keeps it out of the test log.
    QTest::ignoreMessage(QtWarningMsg, "Erreur : Liste de fichiers et noms incompatibles.");
    const auto outcome = awaitTask(
        GeneratePdf::saveMultipleFiles(QList<QByteArray>(documents, "%PDF"), QStringList(names, QStringLiteral("n"))));
    QVERIFY(outcome.ok());
    QCOMPARE(*outcome.value, std::nullopt);
    QVERIFY(_dialogs->requests().isEmpty()); // no folder picker
    QVERIFY(QDir(_dir->path()).isEmpty());
}

void TestSavingFiles::multipleCancelled()
{
    // Cancel and failure both give an ok outcome with nullopt. They differ only in the logged
    // message: a debug line for the cancel, a warning carrying the failure text for the failure.
    _dialogs->cancel();
    QTest::ignoreMessage(QtDebugMsg, "Opération annulée par l'utilisateur.");
    const auto outcome = awaitTask(GeneratePdf::saveMultipleFiles({"%PDF"}, {QStringLiteral("a")}));
    QVERIFY(outcome.ok());
    QCOMPARE(*outcome.value, std::nullopt);
    QVERIFY(QDir(_dir->path()).isEmpty());

    // The next dialog fails with this text instead of answering.
    _dialogs->fail(QStringLiteral("portail indisponible"));
    QTest::ignoreMessage(QtWarningMsg, "Erreur lors de l'enregistrement des fichiers PDF : portail indisponible");
    const auto failed = awaitTask(GeneratePdf::saveMultipleFiles({"%PDF"}, {QStringLiteral("a")}));
    QVERIFY(failed.ok());
    QCOMPARE(*failed.value, std::nullopt);
}

// A core application without widgets: only dialogs scripted through ScriptedFileDialogs are used.
QTEST_GUILESS_MAIN(TestSavingFiles)
#include "tst_saving_files.moc"
