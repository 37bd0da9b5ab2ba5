#include "invoice_json.h"
#include "navigation/navigator.h"
#include "platform/file_dialogs.h"
#include "platform/scripted_file_dialogs.h"
#include "support/find_widget.h"
#include "support/screen_test.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

const InvoiceJson orange{.id = "f1", .origine = "ORANGE"};

} // namespace

// Each kind of file dialog opens where the user last put that kind of file, across runs of the application;
// the first time in the user's Documents folder.
class TestRememberedFolders : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void acrossTwoSavesAndARestart();

private:
    // Runs one export and one bulk download, answering the dialogs with `workbook` and `folder`; `openedIn`
    // gets the folders the two dialogs opened in.
    void saveBoth(ScreenTest &screens, const QString &workbook, const QString &folder, QStringList &openedIn);

    QTemporaryDir _home;
    QString _documents;
};

void TestRememberedFolders::initTestCase()
{
    // A user of our own, before anything reads the settings.
    QVERIFY(_home.isValid());
    qputenv("HOME", QFile::encodeName(_home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(_home.filePath(QStringLiteral(".config"))));
    _documents = _home.filePath(QStringLiteral("Documents"));
    QVERIFY(QDir().mkpath(_documents));
}

void TestRememberedFolders::saveBoth(ScreenTest &screens, const QString &workbook, const QString &folder,
                                     QStringList &openedIn)
{
    screens.server().reply("GET", "/api/v1/factures", 200, invoiceList({orange}));
    if (!screens.page())
        screens.open("facturations");
    QTRY_VERIFY_WITH_TIMEOUT(findByAccessibleName<QPushButton>(screens.page(), "Exporter (Excel)"), 5000);
    const qsizetype asked = screens.dialogs().requests().size();

    screens.dialogs().choose(workbook);
    QTest::mouseClick(findByAccessibleName<QPushButton>(screens.page(), "Exporter (Excel)"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(workbook) && screens.outer()->depth() == 1, 5000);

    screens.dialogs().choose(folder);
    QTest::mouseClick(findByAccessibleName<QPushButton>(screens.page(), "Telecharger les factures"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!QDir(folder).isEmpty(QDir::Files) && screens.outer()->depth() == 1, 5000);

    const QList<ScriptedFileDialogs::Request> &requests = screens.dialogs().requests();
    QCOMPARE(requests.size(), asked + 2);
    openedIn = {requests.at(asked).folder, requests.at(asked + 1).folder};
}

void TestRememberedFolders::acrossTwoSavesAndARestart()
{
    QTemporaryDir places;
    const QString sheets1 = places.filePath(QStringLiteral("classeurs"));
    const QString sheets2 = places.filePath(QStringLiteral("classeurs/2024"));
    const QString invoices = places.filePath(QStringLiteral("factures"));
    const QString invoicesLater = places.filePath(QStringLiteral("factures janvier"));
    for (const QString &folder : {sheets2, invoices, invoicesLater})
        QVERIFY(QDir().mkpath(folder));
    QStringList openedIn;

    {
        ScreenTest screens;
        // The first time, both open in Documents; each kind then remembers its own folder.
        saveBoth(screens, sheets1 + QStringLiteral("/liste.xlsx"), invoices, openedIn);
        QCOMPARE(openedIn, QStringList({_documents, _documents}));
        saveBoth(screens, sheets2 + QStringLiteral("/liste.xlsx"), invoicesLater, openedIn);
        QCOMPARE(openedIn, QStringList({sheets1, invoices}));
    }

    // The folders are in the user's settings file, not only in this process.
    QFile settings(_home.filePath(QStringLiteral(".config/Tallyvane/Tallyvane.conf")));
    QVERIFY(settings.open(QIODevice::ReadOnly));
    const QByteArray saved = settings.readAll();
    QVERIFY(saved.contains(sheets2.toUtf8()) && saved.contains(invoicesLater.toUtf8()));

    // Started anew: each dialog opens where the last run left that kind of file.
    {
        ScreenTest screens;
        saveBoth(screens, sheets1 + QStringLiteral("/autre.xlsx"), invoices, openedIn);
        QCOMPARE(openedIn, QStringList({sheets2, invoicesLater}));
        // Workbooks to upload have their own folder, still Documents.
        screens.dialogs().cancel();
        const auto picked = QCoro::waitFor(
            FileDialogs::instance().openFile(FileKind::Workbooks, QStringLiteral("Selectionner un document"), {}));
        QCOMPARE(picked, std::nullopt); // cancelled
        QCOMPARE(screens.dialogs().requests().last().folder, _documents);
    }

    // A remembered folder that is gone: back to Documents.
    QVERIFY(QDir(invoices).removeRecursively());
    ScreenTest screens;
    screens.server().reply("GET", "/api/v1/factures", 200, invoiceList({orange}));
    screens.open("facturations");
    QTRY_VERIFY(findByAccessibleName<QPushButton>(screens.page(), "Telecharger les factures"));
    screens.dialogs().cancel();
    QTest::mouseClick(findByAccessibleName<QPushButton>(screens.page(), "Telecharger les factures"), Qt::LeftButton);
    QTRY_COMPARE(screens.dialogs().requests().size(), 1);
    QCOMPARE(screens.dialogs().requests().first().folder, _documents);
}

QTEST_MAIN(TestRememberedFolders)
#include "tst_remembered_folders.moc"
