/*
 * A data-driven Qt test that runs the home page's upload flow and then sends the result to a save
 * path the system refuses, once for each data row. A scripted server answers the MSC request with
 * a 1 MiB zip archive. Scripted dialogs answer the file picker with a workbook, then answer the
 * save dialog with the refused path. The three rows fail in different ways: a folder that is
 * really a regular file, a folder under /proc, and a writable folder while a DiskFullAfter is
 * alive. Every row expects the same message bar text, no file at the path, and only plain.txt left
 * in the temporary folder.
 */
#include "components/feedback/message_bar.h"
#include "components/form/custom_dropdown_menu.h"
#include "components/form/form_validator_bloc.h"
#include "components/form/loading_button.h"
#include "disk_full_after.h"
#include "platform/scripted_file_dialogs.h"
#include "screens/home_page.h"
#include "support/screen_test.h"
#include "support/zip_archive.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

// A save the disk refuses, as the user meets it on a screen: an error they can read, and no file that
// looks saved.
class TestFailedSaves : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void missingFileSpreadsheetNotWritten_data();
    void missingFileSpreadsheetNotWritten();
};

void TestFailedSaves::missingFileSpreadsheetNotWritten_data()
{
    QTest::addColumn<QString>("target"); // "%1" stands for a fresh folder
    QTest::addColumn<bool>("diskFull");
    // plain.txt is the empty regular file the test creates, so no path beneath it can be created.
    QTest::newRow("folder is a regular file") << "%1/plain.txt/missing_file.xlsx" << false;
    // There is no "%1" here, so arg leaves the path as it is and the temporary folder is not
    // involved.
    QTest::newRow("folder that refuses files") << "/proc/missing_file.xlsx" << false;
    // The folder is writable; only the DiskFullAfter set up around the submit makes this save
    // fail.
    QTest::newRow("disk full") << "%1/missing_file.xlsx" << true;
}

void TestFailedSaves::missingFileSpreadsheetNotWritten()
{
    QFETCH(QString, target);
    QFETCH(bool, diskFull);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // Every row creates plain.txt, because the final folder listing expects exactly this file.
    QFile plain(folder.filePath(QStringLiteral("plain.txt")));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    const QString path = target.arg(folder.path());

    ScreenTest screen;
    // The archive is 1024 * 1024 bytes, well above the 64 * 1024 given to DiskFullAfter below.
    screen.server().reply("POST", "/api/v1/msc", 200, zipArchive(1024 * 1024).toStdString(),
                          "application/octet-stream");
    screen.open(QStringLiteral("home"));
    auto *page = screen.page<HomePage>();
    chooseItem(page->findChild<CustomDropdownMenu *>(QStringLiteral("nodeDropdown")), QStringLiteral("MSC"));
    // Each scripted choice is queued before the click that opens its dialog: this one answers the
    // file picker, and the later one answers the save dialog.
    screen.dialogs().choose(screen.workbook(QStringLiteral("msc.xlsx")));
    QTest::mouseClick(page->findChild<QWidget *>(QStringLiteral("multipleFilePickerBox")), Qt::LeftButton);
    // The save path must not be queued until the form holds the picked files as a list of Zfile.
    QTRY_VERIFY(std::holds_alternative<QList<Zfile>>(page->bloc()->getFormValues().value(QStringLiteral("files"))));
    screen.dialogs().choose(path);

    {
        // The optional exists only in the disk-full row, and the block ends its life once the
        // error shows, so the checks below run on a normal disk.
        std::optional<DiskFullAfter> full;
        if (diskFull)
            full.emplace(64 * 1024);
        QTest::mouseClick(page->findChild<LoadingButton *>(QStringLiteral("submitButton")), Qt::LeftButton);
        QTRY_VERIFY(MessageBar::current());
    }
    QCOMPARE(MessageBar::current()->text(), QStringLiteral("Le fichier n'a pas pu être enregistré"));
    QVERIFY(!QFileInfo::exists(path));
    // Hidden entries are listed too, so a leftover temporary or partial file would fail this
    // comparison.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"plain.txt"});
}

QTEST_MAIN(TestFailedSaves)
#include "tst_failed_saves.moc"
