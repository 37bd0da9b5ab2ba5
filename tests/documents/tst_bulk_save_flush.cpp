#include "documents/generate_pdf.h"
#include "platform/disk_flush.h"
#include "platform/scripted_file_dialogs.h"
#include "support/await_task.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

Q_DECLARE_METATYPE(DiskFlush::Mode)

// Saving several files into a chosen folder, on both ways of flushing them to disk: the portable one (each
// file on its own) and the whole-file-system one of Linux, each chosen through the platform seam.
class TestBulkSaveFlush : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void writesEveryFile_data();
    void writesEveryFile();
    void stopsAtFailure_data() { writesEveryFile_data(); }
    void stopsAtFailure();
    void flushOfAFileNotOpenFails();
    void systemModeByDefault();

private:
    void useMode();
    static QByteArray read(const QString &path);
    QStringList entries() const
    {
        return QDir(_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    std::unique_ptr<QTemporaryDir> _dir;
    ScriptedFileDialogs *_dialogs = nullptr;
};

void TestBulkSaveFlush::init()
{
    _dir = std::make_unique<QTemporaryDir>();
    QVERIFY(_dir->isValid());
    _dialogs = &ScriptedFileDialogs::install();
}

void TestBulkSaveFlush::cleanup()
{
    DiskFlush::setModeForTesting(std::nullopt);
}

void TestBulkSaveFlush::writesEveryFile_data()
{
    QTest::addColumn<DiskFlush::Mode>("mode");
    QTest::newRow("each file (portable)") << DiskFlush::Mode::EachFile;
#if defined(Q_OS_LINUX)
    QTest::newRow("whole file system (Linux)") << DiskFlush::Mode::WholeFileSystem;
#endif
}

void TestBulkSaveFlush::useMode()
{
    QFETCH(DiskFlush::Mode, mode);
    DiskFlush::setModeForTesting(mode);
}

QByteArray TestBulkSaveFlush::read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void TestBulkSaveFlush::writesEveryFile()
{
    useMode();
    const QString folder = _dir->path();
    {
        QFile old(folder + QStringLiteral("/c.pdf")); // replaced without a question
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write(QByteArray(5000, 'o')) == 5000);
    }
    _dialogs->choose(folder);
    const QByteArray big(300 * 1024, 'x');
    const QList<QByteArray> documents{"%PDF a", QByteArray(), big, "%PDF d"};
    const QStringList names{"a", "b", "c", R"(03/2024\MTN)"};
    const auto outcome = awaitTask(GeneratePdf::saveMultipleFiles(documents, names));
    QVERIFY(outcome.ok());
    QCOMPARE(*outcome.value, std::optional<QString>(folder));
    QCOMPARE(_dialogs->requests().size(), 1);
    QCOMPARE(_dialogs->requests().at(0).kind, ScriptedFileDialogs::Kind::ChooseFolder);
    // Every file whole under its own name, the old one replaced, no temporary file left; the empty document
    // is skipped, and separators in a name stay inside the chosen folder.
    QCOMPARE(entries(), (QStringList{"03_2024_MTN.pdf", "a.pdf", "c.pdf"}));
    QCOMPARE(read(folder + QStringLiteral("/a.pdf")), QByteArray("%PDF a"));
    QCOMPARE(read(folder + QStringLiteral("/c.pdf")), big);
    QCOMPARE(read(folder + QStringLiteral("/03_2024_MTN.pdf")), QByteArray("%PDF d"));
}

void TestBulkSaveFlush::stopsAtFailure()
{
    useMode();
    const QString folder = _dir->path();
    QVERIFY(QDir(folder).mkdir(QStringLiteral("b.pdf"))); // nothing can be renamed over a folder
    _dialogs->choose(folder);
    QTest::ignoreMessage(
        QtWarningMsg,
        QRegularExpression(QStringLiteral(
            "^Erreur lors de l'enregistrement des fichiers PDF : Impossible d'écrire le fichier « .*/b\\.pdf » : .+")));
    const auto outcome = awaitTask(GeneratePdf::saveMultipleFiles({"%PDF a", "%PDF b", "%PDF c"}, {"a", "b", "c"}));
    QVERIFY(outcome.ok()); // never raises
    QCOMPARE(*outcome.value, std::nullopt);
    // The file written before the failure stays, whole; the later one is not attempted.
    QCOMPARE(entries(), (QStringList{"a.pdf", "b.pdf"}));
    QCOMPARE(read(folder + QStringLiteral("/a.pdf")), QByteArray("%PDF a"));
    QVERIFY(QFileInfo(folder + QStringLiteral("/b.pdf")).isDir());
}

void TestBulkSaveFlush::flushOfAFileNotOpenFails()
{
    // The portable flush really asks the system: a file that is not open cannot be flushed.
    QFile closed(_dir->filePath(QStringLiteral("never-opened")));
    QVERIFY(DiskFlush::flushFile(closed).has_value());

    QFile written(_dir->filePath(QStringLiteral("written")));
    QVERIFY(written.open(QIODevice::WriteOnly));
    QCOMPARE(written.write("bytes"), qint64(5));
    QCOMPARE(DiskFlush::flushFile(written), std::nullopt);
}

void TestBulkSaveFlush::systemModeByDefault()
{
#if defined(Q_OS_LINUX)
    QCOMPARE(DiskFlush::mode(), DiskFlush::Mode::WholeFileSystem);
#else
    QCOMPARE(DiskFlush::mode(), DiskFlush::Mode::EachFile);
#endif
}

QTEST_GUILESS_MAIN(TestBulkSaveFlush)
#include "tst_bulk_save_flush.moc"
