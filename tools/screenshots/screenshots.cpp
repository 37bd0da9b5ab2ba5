// The README's pictures: the app's own window (the same MyApp that main() opens), driven in-process as a
// user would against a running stand-in backend, and grabbed as PNG files; the invoice it prints is saved
// as a PDF for pdftoppm. Only the save dialog is scripted.
// Usage: tallyvane-screenshots BASE_URL MATRICULE PASSWORD OUTPUT_DIR
// Writes OUTPUT_DIR/login.png, OUTPUT_DIR/invoice-list.png, OUTPUT_DIR/synthesis-light.png,
// OUTPUT_DIR/synthesis-dark.png and OUTPUT_DIR/invoice.pdf.

#include "backend/backend_client.h"
#include "backend/unique_instance.h"
#include "components/feedback/message_bar.h"
#include "components/table/my_table.h"
#include "navigation/navigator.h"
#include "platform/scripted_file_dialogs.h"
#include "screens/synthesis/synthesis_view.h"
#include "shell/main_page.h"
#include "shell/my_app.h"
#include "shell/setup_locator.h"
#include "shell/side_bar_item_widget.h"
#include "shell/theme_switcher_bloc.h"
#include "support/find_widget.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleFactory>
#include <QTest>
#include <QTextStream>
#include <stdexcept>

namespace {

// Every wait gives up after 30 seconds.
constexpr int stepTimeoutMs = 30000;

// Runs the event loop until `find` gives a non-null pointer, and returns it; throws when it never does.
template<class Find>
auto waitFor(const char *what, Find find) -> decltype(find())
{
    decltype(find()) found = nullptr;
    // qWaitFor keeps processing events and re-evaluating the lambda until it is true or time runs
    // out; the lambda stores the pointer as a side effect so it can be returned.
    if (!QTest::qWaitFor([&] { return (found = find()) != nullptr; }, stepTimeoutMs))
        throw std::runtime_error(std::string("gave up waiting for ") + what);
    return found;
}

// The steps share state and must run in main's order: signIn first, and showInvoiceList sets the
// table, row count and first row position that the later steps use.
class Session
{
public:
    Session(MyApp &app, const QDir &output) : _app(app), _output(output) { }

    void signIn(const QString &matricule, const QString &password)
    {
        _type(QStringLiteral("Matricule"), matricule);
        _type(QStringLiteral("Mot de passe"), password);
        // Taken before the click, so the picture shows the filled form.
        _shoot(QStringLiteral("login.png"));
        _click(_shown(QStringLiteral("Se connecter")));
        waitFor("the main page", [this] { return _mainPage(); });
    }

    void showInvoiceList()
    {
        _click(waitFor("the side bar's invoice entry", [this] {
            return findByAccessibleName<SideBarItemWidget>(_mainPage(), QStringLiteral("Facturation"));
        }));
        MyTable *table = waitFor("a listed invoice", [this]() -> MyTable * {
            auto *table = _page()->findChild<MyTable *>(QStringLiteral("invoiceTable"));
            // The table must exist, be visible and hold a row, so the picture is not empty.
            return table && table->isVisible() && table->model()->rowCount() > 0 ? table : nullptr;
        });
        _shoot(QStringLiteral("invoice-list.png"));
        // Recorded in viewport coordinates while the list is whole; printFirstInvoice clicks here
        // after the filter and synthesis steps have restored the list.
        _firstRow = table->visualRect(table->model()->index(0, 0)).center();
        _table = table;
        // Kept so the filter step can tell a narrowed list from the restored one.
        _listedRows = table->model()->rowCount();
    }

    // The list narrowed by its filter to one partner, then whole again.
    void showFilteredList()
    {
        auto *filter = waitFor("the list's filter", [this] {
            return findByAccessibleName<QLineEdit>(_page(), QStringLiteral("Filtrer la liste"));
        });
        filter->setFocus();
        // Typed key by key, as a user would, so the filter reacts to each keystroke.
        QTest::keyClicks(filter, QStringLiteral("telecom"));
        // Its summary is summed off the UI thread: the picture waits for "… factures sur …".
        waitFor("the filtered list and its summary", [this]() -> QLabel * {
            auto *summary = _page()->findChild<QLabel *>(QStringLiteral("invoiceSummary"));
            const int rows = _table->model()->rowCount();
            // At least one row but fewer than before means the filter narrowed the list without
            // emptying it.
            return rows > 0 && rows < _listedRows && summary->text().contains(QStringLiteral(" sur ")) ? summary
                                                                                                      : nullptr;
        });
        _shoot(QStringLiteral("invoice-list-filtered.png"));
        filter->clear();
        // The full row count must return before moving on, or the stored first row position might
        // point elsewhere.
        waitFor("the whole list", [this] { return _table->model()->rowCount() == _listedRows ? _table : nullptr; });
    }

    // The synthesis in place of the table, in the light theme and then the dark one; the list as it was after.
    void showSynthesis()
    {
        // Not waited for: the list step has already shown the page, so a missing button is an
        // error.
        QPushButton *toggle = findByAccessibleName<QPushButton>(_page(), QStringLiteral("Synthèse"));
        if (!toggle)
            throw std::runtime_error("the list has no Synthèse button");
        _click(toggle);
        SynthesisView *view = waitFor("the synthesis's charts", [this]() -> SynthesisView * {
            auto *view = _page()->findChild<SynthesisView *>();
            // The view can exist before its charts are built; grabbing it then would give an empty
            // picture.
            return view && !view->charts().isEmpty() ? view : nullptr;
        });
        ThemeSwitcherBloc &themes = locator().get<ThemeSwitcherBloc>();
        _shootWidget(view, QStringLiteral("synthesis-light.png"));
        // change takes an index into modes(), so the Dark entry is looked up first.
        themes.change(int(themes.modes().indexOf(ThemeMode::Dark)));
        // The grab waits until Theme::current reports the new mode.
        waitFor("the dark theme", [] { return Theme::current().mode == ThemeMode::Dark ? &Theme::current() : nullptr; });
        _shootWidget(view, QStringLiteral("synthesis-dark.png"));
        themes.change(int(themes.modes().indexOf(ThemeMode::Light)));
        waitFor("the light theme", [] { return Theme::current().mode == ThemeMode::Light ? &Theme::current() : nullptr; });
        // The second click brings the table back for printFirstInvoice.
        _click(toggle);
    }

    void printFirstInvoice(ScriptedFileDialogs &dialogs)
    {
        QTest::mouseClick(_table->viewport(), Qt::LeftButton, {}, _firstRow);
        QWidget *print = waitFor("the invoice page", [this] { return _shown(QStringLiteral("Imprimer")); });
        // Set before the click so the scripted save dialog answers with this path.
        dialogs.choose(_output.filePath(QStringLiteral("invoice.pdf")));
        _click(print);
        // A current message bar is the sign that the save was reported.
        waitFor("the saved invoice", [] { return MessageBar::current(); });
    }

private:
    // Null while the current page is not a MainPage, e.g. before sign-in.
    MainPage *_mainPage() const { return qobject_cast<MainPage *>(_app.navigator()->currentPage()); }
    // Falls back to the whole window when there is no main page yet.
    QWidget *_page() const { return _mainPage() ? _mainPage()->innerNavigator()->currentPage() : &_app; }
    QWidget *_shown(const QString &name) const { return findByAccessibleName(&_app, name); }

    void _type(const QString &label, const QString &text)
    {
        auto *field = waitFor(qPrintable(label), [&] { return findByAccessibleName<QLineEdit>(&_app, label); });
        field->setFocus();
        QTest::keyClicks(field, text);
    }

    static void _click(QWidget *control) { QTest::mouseClick(control, Qt::LeftButton); }

    void _shoot(const QString &name) { _shootWidget(&_app, name); }

    void _shootWidget(QWidget *widget, const QString &name)
    {
        QCoreApplication::processEvents(); // a page just pushed lays itself out first
        const QString path = _output.filePath(name);
        // grab renders the widget into a pixmap; save picks PNG from the file extension and
        // returns false on failure.
        if (!widget->grab().save(path))
            throw std::runtime_error("cannot write " + path.toStdString());
    }

    MyApp &_app;
    QDir _output;
    MyTable *_table = nullptr;
    int _listedRows = 0;
    QPoint _firstRow;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tallyvane"));
    // Fusion gives the same look whatever the platform's default style.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QTextStream err(stderr);
    const QStringList arguments = app.arguments();
    // The program name plus the four arguments.
    if (arguments.size() != 5) {
        err << "usage: tallyvane-screenshots BASE_URL MATRICULE PASSWORD OUTPUT_DIR" << Qt::endl;
        // Exit codes: 2 for bad usage, 1 for a failed step, 0 for success.
        return 2;
    }
    // Set before the window exists so its requests go to the given backend.
    BackendClient::setBaseUrlForTesting(arguments.at(1));
    // Installed before the window so save dialogs are answered by script; the returned reference
    // is used in the print step.
    ScriptedFileDialogs &dialogs = ScriptedFileDialogs::install();
    // Registers the services that showSynthesis later fetches through locator().
    setupLocator();

    MyApp window;
    // A fixed size keeps the pictures the same dimensions on each run.
    window.resize(1280, 800);
    window.show();
    try {
        Session session(window, QDir(arguments.at(4)));
        session.signIn(arguments.at(2), arguments.at(3));
        session.showInvoiceList();
        session.showFilteredList();
        session.showSynthesis();
        session.printFirstInvoice(dialogs);
    } catch (const std::exception &error) {
        // Any failing step stops the remaining ones and prints what it was waiting for.
        err << error.what() << Qt::endl;
        return 1;
    }
    return 0;
}
