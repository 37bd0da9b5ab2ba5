// The yardstick of start-up to the login screen: a minimal Qt Widgets program that, like the application,
// reads its one keyring entry (same service, same key) before it shows its window of one button.

#include <QApplication>
#include <QLoggingCategory>
#include <QPushButton>
#include <QVBoxLayout>
#include <qt6keychain/keychain.h>

// The same entries as the application's, so the paint probe times the keyring read alike.
Q_LOGGING_CATEGORY(logStartUp, "startup", QtWarningMsg)

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    auto *button = new QPushButton(QStringLiteral("OK"), &window);
    button->setObjectName(QStringLiteral("button"));
    (new QVBoxLayout(&window))->addWidget(button);

    auto *job = new QKeychain::ReadPasswordJob(QStringLiteral("tallyvane"), &app);
    job->setInsecureFallback(false);
    job->setKey(QStringLiteral("auth_data_tallyvane"));
    QObject::connect(job, &QKeychain::Job::finished, &window, [&window] {
        qCInfo(logStartUp) << "stored session read";
        window.show();
    });
    qCInfo(logStartUp) << "reading the stored session";
    job->start();
    return app.exec();
}
