/*
 * Shows each kind of feedback that appears without taking the focus and checks, through its
 * accessible interface, that it presents itself as a notification with the expected name and
 * description. init and cleanup give each test a freshly exposed window and close the shared
 * notification overlay afterwards. The last test wraps a field in a LoadStateView and follows
 * where the keyboard focus goes as the view switches between content, loading and error.
 */
#include "backend/errors.h"
#include "components/feedback/error_screens.h"
#include "components/feedback/load_state_view.h"
#include "components/feedback/message_bar.h"
#include "components/feedback/overlay_notifications.h"
#include "components/feedback/problem_cards.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

// What shows without taking the focus is a notification whose name and description are what it shows (what
// Orca then says is checked with Orca itself, in tests/a11y).
class TestAnnouncedFeedback : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void shownAsNotification_data();
    void shownAsNotification();
    void errorViewTakesTheFocusItsContentHeld();

private:
    // Recreated by init before each test function and each data row, and deleted by cleanup.
    QWidget *_window = nullptr;
};

void TestAnnouncedFeedback::init()
{
    _window = new QWidget;
    _window->resize(800, 600);
    _window->show();
    // Waiting for exposure ensures the widgets shown on the window are visible when their
    // accessibility is queried.
    QVERIFY(QTest::qWaitForWindowExposed(_window));
}

void TestAnnouncedFeedback::cleanup()
{
    // The overlay is a process-wide singleton that notify attaches to _window, so it is closed
    // before that window is deleted.
    OverlayNotifications::instance().close();
    delete _window;
}

void TestAnnouncedFeedback::shownAsNotification_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");
    QTest::newRow("card") << "card" << "Un problème rencontré"
                          << "Veuillez vérifier votre connexion à internet et réessayer";
    QTest::newRow("bar with its action") << "saved" << "Votre fichier a bien été enregistré" << "Ouvrir le fichier";
    QTest::newRow("bar") << "bar" << "Une erreur s'est produite" << "";
    QTest::newRow("error view") << "error" << "Erreur de connection"
                                << "Veuillez vérifier votre connection internet de réessayer plus tard";
    QTest::newRow("empty list") << "empty" << "Votre liste est vide Actuelle" << "";
}

void TestAnnouncedFeedback::shownAsNotification()
{
    QFETCH(QString, kind);
    QFETCH(QString, name);
    QFETCH(QString, description);
    QWidget *shown = nullptr;
    // Each kind produces its widget differently: the overlay card is found afterwards by its
    // object name, the bars are returned by their show functions, and the error and empty-state
    // screens are built without a parent.
    if (kind == QLatin1String("card")) {
        OverlayNotifications::instance().notify(_window, connectionProblemNotification());
        shown = _window->findChild<QWidget *>(QStringLiteral("overlayNotification"));
    } else if (kind == QLatin1String("saved")) {
        shown = showFileSavedBar(_window, QStringLiteral("/tmp/x.pdf"));
    } else if (kind == QLatin1String("bar")) {
        shown = showMessageBar(_window, name);
    } else {
        shown = kind == QLatin1String("error")
                    ? errorScreenFor(std::make_exception_ptr(SocketFailure(QStringLiteral("refused"))), [] {})
                    : static_cast<QWidget *>(new EmptyStateScreen);
        // setParent hides a widget, so it has to be shown again afterwards.
        shown->setParent(_window);
        shown->show();
    }
    QVERIFY(shown);
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(shown);
    // Whatever the kind, the widget must report the Notification role with the row's name and
    // description; an empty description column means no description is expected.
    QCOMPARE(accessible->role(), QAccessible::Notification);
    QCOMPARE(accessible->text(QAccessible::Name), name);
    QCOMPARE(accessible->text(QAccessible::Description), description);
    // Only message bars are dismissed here; every other widget is deleted with _window in cleanup.
    if (auto *bar = qobject_cast<MessageBar *>(shown))
        bar->dismiss();
}

void TestAnnouncedFeedback::errorViewTakesTheFocusItsContentHeld()
{
    // The focus in the content when a load hides it goes to the error view's retry, which says what went
    // wrong; back to the control it left once the content shows again.
    auto *content = new QWidget;
    auto *field = new QLineEdit(content);
    field->setAccessibleName(QStringLiteral("Type de facture"));
    auto *view = new LoadStateView(content, _window);
    (new QVBoxLayout(_window))->addWidget(view);
    view->showContent();
    // The window must be active before setFocus can give the field the focus and focusWidget can
    // report it.
    _window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(_window));
    field->setFocus();
    QVERIFY(field->hasFocus());

    view->showLoading();
    // Hiding the content for loading leaves no widget holding the focus.
    QCOMPARE(QApplication::focusWidget(), nullptr);
    view->showError(std::make_exception_ptr(SocketFailure(QStringLiteral("refused"))), [] {});
    auto *retry = qobject_cast<QPushButton *>(QApplication::focusWidget());
    QVERIFY(retry);
    QCOMPARE(retry->text(), QStringLiteral("Réesayez"));
    // The description joins the error title and the message with a period and a space, so a screen
    // reader hears what failed when it reads the focused button.
    QCOMPARE(retry->accessibleDescription(),
             QStringLiteral("Erreur de connection. Veuillez vérifier votre connection internet de réessayer plus tard"));

    view->showLoading();
    // Passing through loading a second time before the content returns checks that the remembered
    // control survives more than one switch.
    view->showContent();
    QCOMPARE(QApplication::focusWidget(), field);
}

QTEST_MAIN(TestAnnouncedFeedback)
#include "tst_announced_feedback.moc"
