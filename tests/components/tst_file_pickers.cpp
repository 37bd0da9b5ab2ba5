/*
 * Drives the multiple-file picker and the single document picker as a user would, with
 * ScriptedFileDialogs answering each file dialog with queued choices, cancels or failures and
 * recording every request it gets. init calls ScriptedFileDialogs::install before each test and
 * keeps the returned object in _dialogs, through which tests script answers and read requests. The
 * files the tests pick are real workbooks made in a temporary directory, so the pickers can read
 * their sizes. The data-driven tests check the size and name texts of FilePickerUtils and Zfile
 * equality and hashing; the picker tests read state back through object names, accessible names
 * and the filesChanged and fileChanged signals.
 */
#include "backend/zfile.h"
#include "components/elided_label.h"
#include "components/pickers/document_picker.h"
#include "components/pickers/file_picker_utils.h"
#include "components/pickers/image_item.h"
#include "components/pickers/multiple_image_picker.h"
#include "platform/scripted_file_dialogs.h"
#include "support/quiet.h"
#include "support/screenshot.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

// The two workbook pickers driven as a user would, with scripted dialogs, and the texts they show.
class TestFilePickers : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void fileSize_data();
    void fileSize();
    void fileName_data();
    void fileName();
    void zfileIdentity();
    void multiplePickerCollectsFiles();
    void multiplePickerDeletes();
    void multiplePickerCancelAndKeyboard();
    void multiplePickerTabOrderFollowsTheScreen();
    void documentPickerPicksAndRemoves();
    void documentPickerCancelAndFailure();
    void documentPickerKeyboardAndMissingFile();

private:
    // Makes a file of exactly length bytes under _dir and returns its path; any failure aborts the
    // whole run with qFatal, so callers never get the path of a file that was not made.
    QString _workbook(const QString &name, qint64 length);
    // The texts of the rows of `picker`, in order.
    static QStringList _rowNames(const MultipleImagePicker &picker);
    static bool _showsEmptyLines(const MultipleImagePicker &picker);

    QTemporaryDir _dir;
    ScriptedFileDialogs *_dialogs = nullptr;
};

void TestFilePickers::initTestCase()
{
    // Every workbook is written under _dir, so the run stops here if the temporary directory could
    // not be made.
    QVERIFY(_dir.isValid());
}

void TestFilePickers::init()
{
    // Runs before each test function, so each test scripts its dialogs through the object install
    // returns at that point.
    _dialogs = &ScriptedFileDialogs::install();
}

QString TestFilePickers::_workbook(const QString &name, qint64 length)
{
    // Reusing a name, as every fileSize row does, reopens the file WriteOnly, which truncates it,
    // and resize then sets the length that row asks for.
    QFile file(_dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || !file.resize(length)) // sparse: large lengths cost no disk
        qFatal("cannot create %s", qPrintable(file.fileName()));
    return file.fileName();
}

QStringList TestFilePickers::_rowNames(const MultipleImagePicker &picker)
{
    QStringList names;
    for (const ImageItem *row : picker.findChildren<ImageItem *>()) {
        // Only rows visible within the picker count, so a row that is hidden but not yet deleted
        // is left out of the names.
        if (row->isVisibleTo(&picker))
            names.append(row->findChild<ElidedLabel *>(QStringLiteral("imageItemTitle"))->text());
    }
    return names;
}

bool TestFilePickers::_showsEmptyLines(const MultipleImagePicker &picker)
{
    // Finds the empty-state prompt by its text and reports whether it is visible within the
    // picker; if no such label exists the answer is false.
    for (const QLabel *label : picker.findChildren<QLabel *>()) {
        if (label->text() == u"Cliquez pour choisir ou glissez déposez des fichiers")
            return label->isVisibleTo(&picker);
    }
    return false;
}

// clang-format off
void TestFilePickers::fileSize_data()
{
    QTest::addColumn<qint64>("length");
    QTest::addColumn<QString>("text");
    // The rows trace the rule the texts follow: below 1 000 ko the size is whole kilobytes rounded
    // down (1023999 / 1024 = 999.99 gives 999 ko); from 1 024 000 bytes on it is megabytes of 1
    // 048 576 bytes with two decimals (1024000 gives 0.977, shown 0.98 Mo; 5000000 gives 4.768,
    // shown 4.77 Mo).
    QTest::newRow("empty") << qint64(0) << "0 ko";
    QTest::newRow("1023") << qint64(1023) << "0 ko";
    QTest::newRow("1024") << qint64(1024) << "1 ko";
    QTest::newRow("1 023 999") << qint64(1023999) << "999 ko";
    QTest::newRow("1 024 000") << qint64(1024000) << "0.98 Mo";
    QTest::newRow("1 048 575") << qint64(1048575) << "1.00 Mo";
    QTest::newRow("1 536 000") << qint64(1536000) << "1.46 Mo";
    QTest::newRow("5 000 000") << qint64(5000000) << "4.77 Mo";
}
// clang-format on

void TestFilePickers::fileSize()
{
    QFETCH(qint64, length);
    QFETCH(QString, text);
    const QString path = _workbook(QStringLiteral("size.xlsx"), length);
    // getFileSize returns an optional, and every row expects a value because the file exists.
    QCOMPARE(FilePickerUtils::getFileSize(path), std::optional<QString>(text));
}

// clang-format off
void TestFilePickers::fileName_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    // Only the text after the last separator is kept, whether that separator is a slash or a
    // backslash.
    QTest::newRow("backslashes") << R"(C:\Users\kone\Trafic mars.xlsx)" << "Trafic mars.xlsx";
    QTest::newRow("no separator") << "trafic.xlsx" << "trafic.xlsx";
    QTest::newRow("slashes") << "/home/kone/trafic.xlsm" << "trafic.xlsm";
    QTest::newRow("mixed, last wins") << R"(C:/data\2024/mars.xlsb)" << "mars.xlsb";
}
// clang-format on

void TestFilePickers::fileName()
{
    QFETCH(QString, path);
    QFETCH(QString, name);
    QCOMPARE(FilePickerUtils::getFileName(path), name);
}

void TestFilePickers::zfileIdentity()
{
    const Zfile a{QStringLiteral("/data/Trafic%20mars.xlsx")};
    const Zfile same{QStringLiteral("/data/Trafic%20mars.xlsx")};
    const Zfile other{QStringLiteral("/data/other.xlsx")};
    // Equality follows the path string: the same path twice is equal, a different path is not.
    QVERIFY(a == same);
    QVERIFY(!(a == other));
    // In a set, the same file picked twice is one file, another file is another.
    QCOMPARE(qHash(a), qHash(same));
    // Equal hashes and equality together let a set keep one copy of a file picked twice, so three
    // inserts leave two entries.
    QCOMPARE((QSet<Zfile>{a, other, same}), (QSet<Zfile>{other, a}));
    QCOMPARE((QSet<Zfile>{a, other, same}).size(), 2);
    // toString keeps the raw percent-encoded path while name() decodes %20 into a space.
    QCOMPARE(a.toString(), QStringLiteral("File(url: /data/Trafic%20mars.xlsx)"));
    QCOMPARE(a.name(), QStringLiteral("Trafic mars.xlsx"));
}

void TestFilePickers::multiplePickerCollectsFiles()
{
    const QString a = _workbook(QStringLiteral("a.xlsx"), 10);
    const QString b = _workbook(QStringLiteral("b.xlsm"), 10);
    // The picker starts with one file, shown as a row before any dialog opens.
    MultipleImagePicker picker({Zfile{a}});
    picker.resize(600, 620);
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    QSignalSpy changed(&picker, &MultipleImagePicker::filesChanged);
    QCOMPARE(_rowNames(picker), QStringList{"a.xlsx"}); // the initial list is shown

    // A click on a row's title, not its delete button, opens the dialog too; the answer comes later.
    _dialogs->choose({b, a});
    auto *title = picker.findChild<ElidedLabel *>(QStringLiteral("imageItemTitle"));
    QTest::mouseClick(title, Qt::LeftButton);
    // Zero right after the click: the dialog's answer arrives later, so filesChanged only comes
    // once QTRY_COMPARE lets the event loop run.
    QCOMPARE(changed.size(), 0);
    QTRY_COMPARE(changed.size(), 1);
    QCOMPARE(_dialogs->requests().size(), 1);
    QCOMPARE(_dialogs->requests().at(0).kind, ScriptedFileDialogs::Kind::OpenFiles);
    // The open-files request limits the choice to the three workbook extensions.
    QCOMPARE(_dialogs->requests().at(0).extensions, (QStringList{"xlsx", "xlsm", "xlsb"}));
    // Appended in the dialog's order; the workbook chosen again is listed twice.
    QCOMPARE(_rowNames(picker), (QStringList{"a.xlsx", "b.xlsm", "a.xlsx"}));
    // The signal carries the whole list after the change, not just the files added.
    QCOMPARE(changed.at(0).at(0).value<QList<Zfile>>(), (QList<Zfile>{{a}, {b}, {a}}));
    QCOMPARE(picker.files(), (QList<Zfile>{{a}, {b}, {a}}));
    saveScreenshot(&picker, QStringLiteral("multiple_image_picker_files"));

    // "Ajouter" under the box opens the dialog as well.
    auto *add = picker.findChild<QPushButton *>(QStringLiteral("addFilesButton"));
    // The add button shows once files are listed; with no files it is hidden, as
    // multiplePickerDeletes checks.
    QVERIFY(add->isVisible());
    _dialogs->choose(b);
    QTest::mouseClick(add, Qt::LeftButton);
    QTRY_COMPARE(changed.size(), 2);
    // One more file appended to the three already held.
    QCOMPARE(picker.files().size(), 4);
}

void TestFilePickers::multiplePickerDeletes()
{
    const QString a = _workbook(QStringLiteral("a.xlsx"), 10);
    const QString b = _workbook(QStringLiteral("b.xlsx"), 10);
    MultipleImagePicker picker({Zfile{a}, Zfile{b}, Zfile{a}});
    picker.resize(600, 620);
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    QSignalSpy changed(&picker, &MultipleImagePicker::filesChanged);

    // Deleting one of the two "a.xlsx" rows leaves the other; no dialog opens.
    auto *lastDelete = picker.findChildren<QToolButton *>(QStringLiteral("imageItemDelete")).last();
    QCOMPARE(lastDelete->accessibleName(), QStringLiteral("Supprimer a.xlsx"));
    QTest::mouseClick(lastDelete, Qt::LeftButton);
    // Deleting opens no dialog, so the signal is counted at once without waiting.
    QCOMPARE(changed.size(), 1);
    QTRY_COMPARE(_rowNames(picker), (QStringList{"b.xlsx", "a.xlsx"}));
    QVERIFY(_dialogs->requests().isEmpty());

    auto *deleteAll = picker.findChild<QPushButton *>(QStringLiteral("deleteAllFilesButton"));
    QCOMPARE(deleteAll->accessibleName(), QStringLiteral("Supprimer tous les fichiers"));
    QTest::mouseClick(deleteAll, Qt::LeftButton);
    QCOMPARE(changed.size(), 2);
    QCOMPARE(changed.last().at(0).value<QList<Zfile>>(), QList<Zfile>()); // empty, not absent
    QVERIFY(picker.files().isEmpty());
    QVERIFY(_rowNames(picker).isEmpty());
    // With no files left the prompt text shows again and both the add and delete-all buttons hide.
    QVERIFY(_showsEmptyLines(picker));
    QVERIFY(!deleteAll->isVisible());
    QVERIFY(!picker.findChild<QPushButton *>(QStringLiteral("addFilesButton"))->isVisible());
    saveScreenshot(&picker, QStringLiteral("multiple_image_picker_empty"));
}

void TestFilePickers::multiplePickerCancelAndKeyboard()
{
    MultipleImagePicker picker;
    picker.resize(600, 620);
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    QSignalSpy changed(&picker, &MultipleImagePicker::filesChanged);
    QVERIFY(_showsEmptyLines(picker));

    auto *box = picker.findChild<QWidget *>(QStringLiteral("multipleFilePickerBox"));
    QCOMPARE(box->accessibleName(), QStringLiteral("Cliquez pour choisir ou glissez déposez des fichiers"));
    // The next dialog is scripted to return nothing.
    _dialogs->cancel();
    // The click lands at (20, 480) in the box rather than at its centre, so a point away from the
    // middle also opens the dialog.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(20, 480));
    QTRY_COMPARE(_dialogs->requests().size(), 1);
    // staysQuiet gets a condition that turns true on any change signal, and a cancelled dialog
    // must leave it false.
    QVERIFY(staysQuiet([&changed] { return !changed.isEmpty(); }));
    QCOMPARE(changed.size(), 0);
    QVERIFY(_showsEmptyLines(picker));

    // Space and Enter on the focused box open the dialog.
    box->setFocus();
    const QString c = _workbook(QStringLiteral("c.xlsb"), 10);
    // Two answers are queued, one for each key; the same workbook chosen twice becomes two rows,
    // as duplicates are kept.
    _dialogs->choose(c);
    _dialogs->choose(c);
    QTest::keyClick(box, Qt::Key_Space);
    QTRY_COMPARE(changed.size(), 1);
    QTest::keyClick(box, Qt::Key_Return);
    QTRY_COMPARE(changed.size(), 2);
    QCOMPARE(_rowNames(picker), (QStringList{"c.xlsb", "c.xlsb"}));
}

// The screen's button under the picker was there before any file was chosen: each file's remove button, added
// later, still comes before it, in the order the rows are shown.
void TestFilePickers::multiplePickerTabOrderFollowsTheScreen()
{
    const QString a = _workbook(QStringLiteral("a.xlsx"), 10);
    const QString b = _workbook(QStringLiteral("b.xlsx"), 10);
    QWidget screen;
    auto *picker = new MultipleImagePicker({Zfile{a}}, &screen);
    auto *submit = new QPushButton(QStringLiteral("Telecharger"), &screen);
    submit->setAccessibleName(submit->text());
    auto *layout = new QVBoxLayout(&screen);
    layout->addWidget(picker);
    layout->addWidget(submit);
    screen.resize(600, 720);
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    QSignalSpy changed(picker, &MultipleImagePicker::filesChanged);
    _dialogs->choose(b);
    // Space on the add button picks b, so b's row and remove button are made after the submit
    // button already exists.
    QTest::keyClick(picker->findChild<QPushButton *>(QStringLiteral("addFilesButton")), Qt::Key_Space);
    QTRY_COMPARE(changed.size(), 1);

    auto *box = picker->findChild<QWidget *>(QStringLiteral("multipleFilePickerBox"));
    box->setFocus();
    QTRY_VERIFY(box->hasFocus());
    QStringList stops{box->accessibleName()};
    // Five Tab presses from the box record six stops, which must end at the screen's submit
    // button.
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        stops << QApplication::focusWidget()->accessibleName();
    }
    QCOMPARE(stops, (QStringList{"Cliquez pour choisir ou glissez déposez des fichiers", "Supprimer a.xlsx",
                                 "Supprimer b.xlsx", "Ajouter", "Supprimer tous les fichiers", "Telecharger"}));
}

void TestFilePickers::documentPickerPicksAndRemoves()
{
    // A long name with a non-ASCII letter; the name label's text() must still hold it whole.
    const QString first = _workbook(QStringLiteral("Trafic voix mars 2024 opérateurs.xlsx"), 2048);
    // 5 000 000 bytes is shown as 4.77 Mo, the same rule fileSize checks.
    const QString second = _workbook(QStringLiteral("sms.xlsb"), 5000000);
    DocumentPicker picker;
    picker.adjustSize();
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    QSignalSpy changed(&picker, &DocumentPicker::fileChanged);

    auto *tile = picker.findChild<QWidget *>(QStringLiteral("squareFilePickerTile"));
    auto *remove = picker.findChild<QToolButton *>(QStringLiteral("squareFilePickerRemove"));
    QCOMPARE(tile->accessibleName(), QStringLiteral("Selectionner un document"));
    // The tile has a fixed 100 by 200 size.
    QCOMPARE(tile->size(), QSize(100, 200));
    QVERIFY(!remove->isVisible());
    saveScreenshot(&picker, QStringLiteral("document_picker_empty"));

    _dialogs->choose(first);
    QTest::mouseClick(tile, Qt::LeftButton);
    // fileChanged comes at once after the click, while the name label appears later and is awaited
    // with QTRY_VERIFY.
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.at(0).at(0).value<std::optional<QString>>(), std::optional<QString>(first));
    const ScriptedFileDialogs::Request request = _dialogs->requests().at(0);
    QCOMPARE(request.kind, ScriptedFileDialogs::Kind::OpenFile);
    QCOMPARE(request.title, QStringLiteral("Selectionner un document"));
    // The single-file request carries a titled filter listing the three workbook patterns.
    QCOMPARE(request.filter, (FileTypeFilter{QStringLiteral("Document"), {"*.xlsx", "*.xlsm", "*.xlsb"}}));
    QTRY_VERIFY(picker.findChild<ElidedLabel *>(QStringLiteral("documentPickerName")));
    QCOMPARE(picker.findChild<ElidedLabel *>(QStringLiteral("documentPickerName"))->text(),
             QStringLiteral("Trafic voix mars 2024 opérateurs.xlsx"));
    QCOMPARE(picker.findChild<ElidedLabel *>(QStringLiteral("documentPickerSize"))->text(), QStringLiteral("2 ko"));
    // The round button lies over the tile's top-right corner, 10 beyond its top and right edges.
    QVERIFY(remove->isVisible());
    const QRect tileArea = tile->geometry();
    // With the tile's right edge at x 99, right() + 1 is 100, so the 30-wide button starts at 100
    // + 10 - 30 = 80 and at 10 above the tile's top, reaching 10 beyond both edges.
    QCOMPARE(remove->geometry(), QRect(tileArea.right() + 1 + 10 - 30, tileArea.top() - 10, 30, 30));
    saveScreenshot(&picker, QStringLiteral("document_picker_file"));

    // A new pick replaces the held file.
    _dialogs->choose(second);
    QTest::mouseClick(tile, Qt::LeftButton);
    QCOMPARE(picker.file(), std::optional<QString>(second));
    // Waiting for exactly one size label makes sure the old preview is gone before the new text is
    // read.
    QTRY_COMPARE(picker.findChildren<ElidedLabel *>(QStringLiteral("documentPickerSize")).size(), 1);
    QCOMPARE(picker.findChild<ElidedLabel *>(QStringLiteral("documentPickerSize"))->text(), QStringLiteral("4.77 Mo"));

    QTest::mouseClick(remove, Qt::LeftButton);
    // Three signals: two picks and the removal, which sends an empty optional.
    QCOMPARE(changed.size(), 3);
    QCOMPARE(changed.last().at(0).value<std::optional<QString>>(), std::nullopt);
    QCOMPARE(picker.file(), std::nullopt);
    QVERIFY(!remove->isVisible());
    QTRY_VERIFY(!picker.findChild<ElidedLabel *>(QStringLiteral("documentPickerName")));
    QCOMPARE(_dialogs->requests().size(), 2); // the round button opened no dialog
}

void TestFilePickers::documentPickerCancelAndFailure()
{
    const QString held = _workbook(QStringLiteral("held.xlsx"), 10);
    DocumentPicker picker;
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    auto *tile = picker.findChild<QWidget *>(QStringLiteral("squareFilePickerTile"));
    _dialogs->choose(held);
    QTest::mouseClick(tile, Qt::LeftButton);
    // The spy starts after the first pick, so only later changes are counted.
    QSignalSpy changed(&picker, &DocumentPicker::fileChanged);

    _dialogs->cancel();
    QTest::mouseClick(tile, Qt::LeftButton);
    // fail makes the next dialog report an error, which the picker logs as a warning;
    // ignoreMessage expects that exact text, so the warning is not treated as unexpected output.
    _dialogs->fail(QStringLiteral("portail indisponible"));
    QTest::ignoreMessage(QtWarningMsg, "one-file dialog: portail indisponible");
    QTest::mouseClick(tile, Qt::LeftButton);
    QCOMPARE(_dialogs->requests().size(), 3);
    // Neither the cancel nor the failure emits or changes the held file.
    QCOMPARE(changed.size(), 0);
    QCOMPARE(picker.file(), std::optional<QString>(held));
}

void TestFilePickers::documentPickerKeyboardAndMissingFile()
{
    const QString doomed = _workbook(QStringLiteral("doomed.xlsm"), 10);
    DocumentPicker picker;
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    auto *tile = picker.findChild<QWidget *>(QStringLiteral("squareFilePickerTile"));
    tile->setFocus();
    QFile::remove(doomed); // chosen, then gone before the preview reads its size
    _dialogs->choose(doomed);
    // Return on the focused tile opens the dialog as a click does.
    QTest::keyClick(tile, Qt::Key_Return);
    QCOMPARE(picker.file(), std::optional<QString>(doomed));
    QTRY_VERIFY(picker.findChild<ElidedLabel *>(QStringLiteral("documentPickerSize")));
    // The missing file is still held; only the size text says it cannot be found.
    QCOMPARE(picker.findChild<ElidedLabel *>(QStringLiteral("documentPickerSize"))->text(),
             QStringLiteral("Fichier introuvable"));

    // The round button is reachable with Tab and works with Space; the keyboard stays on the tile.
    auto *remove = picker.findChild<QToolButton *>(QStringLiteral("squareFilePickerRemove"));
    QCOMPARE(remove->accessibleName(), QStringLiteral("Retirer le fichier"));
    remove->setFocus();
    QTest::keyClick(remove, Qt::Key_Space);
    QCOMPARE(picker.file(), std::nullopt);
    // Focus ends on the tile; the remove button is hidden once no file is held, as
    // documentPickerPicksAndRemoves shows.
    QVERIFY(tile->hasFocus());
}

QTEST_MAIN(TestFilePickers)
#include "tst_file_pickers.moc"
