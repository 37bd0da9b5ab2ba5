/*
 * Drives the application, at its minimum window size, through six notification cards and checks
 * that each one shows its whole title and description. CardWatcher is installed as an
 * application-wide event filter and inspects each card as it is shown. It records the card's texts
 * in seen and any clipping in faults. The test signs in, opens settings and submits the password
 * form five times against different outcomes, which ends on login, and then tries a wrong sign-in.
 * Each step waits for seen to grow by one before the next, so the cards are recorded in order.
 */
#include "backend/auth_data.h"
#include "backend/auth_service.h"
#include "backend/backend_client.h"
#include "components/feedback/overlay_notifications.h"
#include "components/form/loading_button.h"
#include "navigation/navigation_service.h"
#include "navigation/navigator.h"
#include "shell/my_app.h"
#include "shell/setup_locator.h"
#include "support/await_task.h"
#include "support/find_widget.h"
#include "support/recording_server.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

const std::string userJson =
    R"({"matricule":"M042","fullName":"Awa Kone","phoneNumber":"0700000000","isFemale":true,"_id":"u1"})";

// Looks at every notification card as it appears: which one it is, and whether any of its texts or the card
// itself is cut.
class CardWatcher : public QObject
{
public:
    QStringList seen; // "title: description"
    // Gets one entry for each label that is shorter than its text needs or lies partly outside its
    // card, and one for each card that lies partly outside its parent.
    QStringList faults;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *card = qobject_cast<QWidget *>(watched);
        if (event->type() == QEvent::Show && card && card->objectName() == QLatin1String("overlayNotification"))
            _check(card);
        // Returns false so the event still reaches the card; the watcher only observes.
        return false;
    }

private:
    void _check(QWidget *card)
    {
        auto *title = card->findChild<QLabel *>(QStringLiteral("notificationTitle"));
        auto *description = card->findChild<QLabel *>(QStringLiteral("notificationDescription"));
        const QString name = title->text() + QStringLiteral(": ") + description->text();
        seen << name;
        for (const QLabel *label : {title, description}) {
            const QRect inCard(label->mapTo(card, QPoint(0, 0)), label->size());
            // heightForWidth gives the height the wrapped text needs at the label's current width.
            // A label 20 high that needs 40 is reported as "text 20 high of 40 needed".
            if (label->height() < label->heightForWidth(label->width()) || !card->rect().contains(inCard))
                faults << QStringLiteral("%1 (text %2 high of %3 needed)")
                              .arg(name)
                              .arg(label->height())
                              .arg(label->heightForWidth(label->width()));
        }
        // geometry is in the parent's coordinates, so it is compared with the parent's own rect.
        if (!card->parentWidget()->rect().contains(card->geometry()))
            faults << name + QStringLiteral(" (card outside the window)");
    }
};

} // namespace

// Every card the application shows, in the window at its smallest, shows its whole text.
class TestCardTexts : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void everyCardShowsItsWholeText();

private:
    void _submitPasswords(MyApp &app, const QString &current);
};

void TestCardTexts::_submitPasswords(MyApp &app, const QString &current)
{
    // Closes the card left by the previous submission before the next one, so the card that
    // follows is shown anew and seen by the watcher.
    OverlayNotifications::instance().close();
    QLineEdit *field = findByAccessibleName<QLineEdit>(&app, QStringLiteral("Mot de passe actuel"));
    // selectAll makes the typed text replace whatever an earlier submission left in the field.
    field->selectAll();
    QTest::keyClicks(field, current);
    field = findByAccessibleName<QLineEdit>(&app, QStringLiteral("Nouveau mot de passe"));
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("nouveau1"));
    auto *submit = NavigationService::nestedNavigatorKey().currentState()->currentPage()->findChild<LoadingButton *>(
        "submitButton");
    // Waits until the button is enabled and no longer loading, so the click is not lost on a
    // button still busy with the last request.
    QTRY_VERIFY(submit->isEnabled() && !submit->isLoading());
    QTest::mouseClick(submit, Qt::LeftButton);
}

void TestCardTexts::everyCardShowsItsWholeText()
{
    setupLocator();
    RecordingServer server;
    server.makeCurrent();
    server.reply("GET", "/api/v1/users/u1", 200, userJson);
    // The session is registered before the window exists, with the user fetch already answered, so
    // the application starts on the root route rather than on login.
    QVERIFY(awaitTask(AuthService::registerAuthData(AuthData{"u1", "tok-1"})).ok());
    CardWatcher watcher;
    qApp->installEventFilter(&watcher);

    MyApp app;
    // The window's smallest allowed size, where the card texts have the least room.
    app.resize(app.minimumSize());
    app.show();
    QVERIFY(QTest::qWaitForWindowExposed(&app));
    QTRY_COMPARE(app.navigator()->routeNames().last(), QStringLiteral("/"));
    NavigationService::navigate(QStringLiteral("settings"));
    QTRY_VERIFY(findByAccessibleName<QLineEdit>(&app, QStringLiteral("Mot de passe actuel")));

    // abc has 3 characters against the minimum of 5 named in the first expected message, and no
    // change-password reply is set yet, so this card comes from the form's own check.
    _submitPasswords(app, QStringLiteral("abc"));
    QTRY_COMPARE(watcher.seen.size(), qsizetype(1));
    server.reply("POST", "/api/v1/users-change-password", 401, R"({"code":"wrong_password"})");
    _submitPasswords(app, QStringLiteral("actuel1"));
    QTRY_COMPARE(watcher.seen.size(), qsizetype(2));
    server.reply("POST", "/api/v1/users-change-password", 500, R"({"code":"x"})");
    _submitPasswords(app, QStringLiteral("actuel1"));
    QTRY_COMPARE(watcher.seen.size(), qsizetype(3));
    // Points the client at a closed port so the fourth submission cannot connect; makeCurrent
    // below points it back at the server.
    BackendClient::setBaseUrlForTesting(closedPortBaseUrl());
    _submitPasswords(app, QStringLiteral("actuel1"));
    QTRY_COMPARE(watcher.seen.size(), qsizetype(4));
    server.makeCurrent();
    server.reply("POST", "/api/v1/users-change-password", 200, "{}");
    _submitPasswords(app, QStringLiteral("actuel1"));
    QTRY_COMPARE(watcher.seen.size(), qsizetype(5));
    // After a successful change, login is the only route left.
    QTRY_COMPARE(app.navigator()->routeNames(), QStringList{QStringLiteral("login")});

    // Set before typing so the sign-in attempt gets the wrong-credentials reply.
    server.reply("GET", "/api/v1/authenticate", 401, R"({"code":"wrong_credentials"})");
    QTRY_VERIFY(findByAccessibleName<QLineEdit>(&app, QStringLiteral("Matricule")));
    QTest::keyClicks(findByAccessibleName<QLineEdit>(&app, QStringLiteral("Matricule")), QStringLiteral("M042"));
    QTest::keyClicks(findByAccessibleName<QLineEdit>(&app, QStringLiteral("Mot de passe")), QStringLiteral("secret1"));
    QTest::mouseClick(findByAccessibleName<QWidget>(&app, QStringLiteral("Se connecter")), Qt::LeftButton);
    QTRY_COMPARE(watcher.seen.size(), qsizetype(6));

    // The texts are compared exactly, in the order the cards appeared.
    QCOMPARE(watcher.seen,
             (QStringList{"Erreur de mot de passe: Les mots de passe doivent etre composer de minimum 5 caracteres",
                          "Erreur d'authentification: Le mot de passe actuel saisi est  incorrect",
                          "Un problème rencontré: Une erreur s'est produite veuillez réesayer plus tard",
                          "Un problème rencontré: Veuillez vérifier votre connexion à internet et réessayer",
                          "Modification du mot de passe: Le mot de passe a été modifié avec succes",
                          "Erreur d'authentification: Nom d'utilisateur ou mot de passe incorrect"}));
    QCOMPARE(watcher.faults, QStringList());
    OverlayNotifications::instance().close();
    // The watcher is a local, so it is removed from the application before it goes out of scope.
    qApp->removeEventFilter(&watcher);
}

QTEST_MAIN(TestCardTexts)
#include "tst_card_texts.moc"
