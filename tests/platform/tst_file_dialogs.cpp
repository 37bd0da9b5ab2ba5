/*
 * Drives NativeFileDialogs against the real QFileDialog, and also checks that the process-wide
 * dialog and opener instances can be replaced. Each dialog test starts an asynchronous task and
 * finds the dialog once it is visible. It then checks how the dialog was set up (directory, mode,
 * filters, title, suggested name) and accepts or rejects it. Finally it waits for the task, which
 * gives the chosen paths or nullopt. All the tests share one temporary directory, which holds two
 * empty workbook files created up front.
 */
#include "platform/file_opener.h"
#include "platform/native_file_dialogs.h"
#include "platform/recording_file_opener.h"
#include "platform/scripted_file_dialogs.h"
#include "support/await_task.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

// The toolkit dialogs as the application configures them, and the process-wide replacement of both seams.
class TestFileDialogs : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void openFilesOffersWorkbooksOnly();
    void openFileHasTitleAndNamedFilter();
    void saveFileKeepsTypedNameAsIs();
    void chooseFolderCancelled();
    void seamsAreReplaceable();

private:
    // Waits until the application's file dialog is shown and returns it.
    static QFileDialog *_shownDialog();

    // Created once for the whole test object, so every dialog opens in the same directory and sees
    // the same two files.
    QTemporaryDir _dir;
};

void TestFileDialogs::initTestCase()
{
    QVERIFY(_dir.isValid());
    // The files only have to exist so that the existing-file dialogs can select one; their
    // contents stay empty.
    for (const QString &name : {QStringLiteral("a.xlsx"), QStringLiteral("b.xlsm")}) {
        QFile file(_dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
}

// qWaitFor processes events and polls the top-level widgets until a visible QFileDialog turns up
// or its timeout runs out; qFatal then stops the program, so no test goes on with a null dialog.
QFileDialog *TestFileDialogs::_shownDialog()
{
    QFileDialog *found = nullptr;
    const auto visible = [&found] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<QFileDialog *>(widget);
            // When several dialogs are visible, the last one listed is the one returned.
            if (dialog && dialog->isVisible())
                found = dialog;
        }
        return found != nullptr;
    };
    if (!QTest::qWaitFor(visible))
        qFatal("no file dialog was shown");
    return found;
}

void TestFileDialogs::openFilesOffersWorkbooksOnly()
{
    NativeFileDialogs dialogs;
    // The task only starts the dialog; its result is read after the test has driven the dialog to
    // a close.
    auto task =
        dialogs.openFilesIn(_dir.path(), {QStringLiteral("xlsx"), QStringLiteral("xlsm"), QStringLiteral("xlsb")});
    QFileDialog *dialog = _shownDialog(); // the event loop runs while the dialog is open
    QCOMPARE(dialog->directory().path(), _dir.path());
    QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFiles);
    // Bare extensions become one unlabeled filter: "xlsx", "xlsm" and "xlsb" give "*.xlsx *.xlsm
    // *.xlsb".
    QCOMPARE(dialog->nameFilters(), QStringList{QStringLiteral("*.xlsx *.xlsm *.xlsb")});
    dialog->setDirectory(_dir.path());
    dialog->selectFile(_dir.filePath(QStringLiteral("b.xlsm")));
    QMetaObject::invokeMethod(dialog, "accept");
    // QCoro::waitFor runs an event loop until the task completes, and it consumes the task, hence
    // the move.
    const QStringList chosen = QCoro::waitFor(std::move(task));
    QCOMPARE(chosen, QStringList{_dir.filePath(QStringLiteral("b.xlsm"))});
}

void TestFileDialogs::openFileHasTitleAndNamedFilter()
{
    NativeFileDialogs dialogs;
    auto task = dialogs.openFileIn(_dir.path(), QStringLiteral("Selectionner un document"),
                                   {QStringLiteral("Document"), {QStringLiteral("*.xlsx"), QStringLiteral("*.xlsm")}});
    QFileDialog *dialog = _shownDialog();
    QCOMPARE(dialog->directory().path(), _dir.path());
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Selectionner un document"));
    QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFile);
    // A label with its patterns gives a filter shaped as "label (patterns)".
    QCOMPARE(dialog->nameFilters(), QStringList{QStringLiteral("Document (*.xlsx *.xlsm)")});
    QVERIFY(dialog->isModal());
    dialog->reject();
    // A cancelled dialog gives nullopt rather than an empty path.
    QCOMPARE(QCoro::waitFor(std::move(task)), std::nullopt);
}

void TestFileDialogs::saveFileKeepsTypedNameAsIs()
{
    NativeFileDialogs dialogs;
    auto task = dialogs.saveFileIn(_dir.path(), QStringLiteral("missing_file.xlsx"),
                                   {QStringLiteral("Fichiers XLSX"), {QStringLiteral("*.xlsx")}});
    QFileDialog *dialog = _shownDialog();
    QCOMPARE(dialog->directory().path(), _dir.path());
    QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
    QCOMPARE(dialog->nameFilters(), QStringList{QStringLiteral("Fichiers XLSX (*.xlsx)")});
    // The suggested name shows up in the Qt-drawn dialog's file name field, which that dialog
    // names fileNameEdit.
    auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    QVERIFY(name);
    QCOMPARE(name->text(), QStringLiteral("missing_file.xlsx"));
    dialog->selectFile(QStringLiteral("rapport"));
    QMetaObject::invokeMethod(dialog, "accept");
    // The name typed without an extension comes back as the directory plus "rapport", with no
    // ".xlsx" added from the filter.
    QCOMPARE(QCoro::waitFor(std::move(task)), std::optional<QString>(_dir.filePath(QStringLiteral("rapport"))));
}

void TestFileDialogs::chooseFolderCancelled()
{
    NativeFileDialogs dialogs;
    auto task = dialogs.chooseFolderIn(_dir.path());
    QFileDialog *dialog = _shownDialog();
    QCOMPARE(dialog->directory().path(), _dir.path());
    QCOMPARE(dialog->fileMode(), QFileDialog::Directory);
    dialog->reject();
    QCOMPARE(QCoro::waitFor(std::move(task)), std::nullopt);
}

void TestFileDialogs::seamsAreReplaceable()
{
    // Scripted answers are used in order: the first request gets the path, the second gets the
    // failure, and the third finds nothing queued.
    ScriptedFileDialogs &scripted = ScriptedFileDialogs::install();
    scripted.choose(QStringLiteral("/tmp/x.pdf"));
    scripted.fail(QStringLiteral("portail indisponible"));
    QCOMPARE(QCoro::waitFor(FileDialogs::instance().saveFile(FileKind::Invoices, QStringLiteral("x.pdf"), {})),
             std::optional<QString>(QStringLiteral("/tmp/x.pdf")));
    QVERIFY(!awaitTask(FileDialogs::instance().chooseFolder(FileKind::Invoices)).ok());
    // nothing scripted: cancelled
    QCOMPARE(QCoro::waitFor(FileDialogs::instance().chooseFolder(FileKind::Invoices)), std::nullopt);
    // Every call is recorded, the unscripted cancelled one included, together with the arguments
    // such as the suggested name.
    QCOMPARE(scripted.requests().size(), 3);
    QCOMPARE(scripted.requests().at(0).suggestedName, QStringLiteral("x.pdf"));
    // Passing nullptr puts the native implementation back as the instance.
    FileDialogs::setInstance(nullptr);
    QVERIFY(dynamic_cast<NativeFileDialogs *>(&FileDialogs::instance()));

    RecordingFileOpener &opener = RecordingFileOpener::install();
    // The recording opener reports success and records the path even for a file that does not
    // exist.
    QVERIFY(FileOpener::instance().openFile(QStringLiteral("/tmp/missing_file.xlsx")));
    QCOMPARE(opener.openedFiles(), QStringList{QStringLiteral("/tmp/missing_file.xlsx")});
}

QTEST_MAIN(TestFileDialogs)
#include "tst_file_dialogs.moc"
