// The yardsticks of start-up: a minimal Qt Widgets program, one window with one button. Built a second
// time with STARTUP_READS_KEYCHAIN, it first reads, like the application, its one keyring entry (same
// service, same key) before it shows that window: the yardstick of start-up to the login screen.
//
//   bench_startup_minimal [width height]   (the window's size; by default as small as its button)

#include <QApplication>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdlib>

#ifdef STARTUP_READS_KEYCHAIN
#include <QLoggingCategory>
#include <qt6keychain/keychain.h>

// The same entries as the application's, so the paint probe times the keyring read alike.
Q_LOGGING_CATEGORY(logStartUp, "startup", QtWarningMsg)
#endif

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    auto *button = new QPushButton(QStringLiteral("OK"), &window);
    button->setObjectName(QStringLiteral("button"));
    (new QVBoxLayout(&window))->addWidget(button);
    if (argc == 3)
        window.resize(std::atoi(argv[1]), std::atoi(argv[2]));
#ifdef STARTUP_READS_KEYCHAIN
    auto *job = new QKeychain::ReadPasswordJob(QStringLiteral("tallyvane"), &app);
    job->setInsecureFallback(false);
    job->setKey(QStringLiteral("auth_data_tallyvane"));
    QObject::connect(job, &QKeychain::Job::finished, &window, [&window] {
        qCInfo(logStartUp) << "stored session read";
        window.show();
    });
    qCInfo(logStartUp) << "reading the stored session";
    job->start();
#else
    window.show();
#endif
    return app.exec();
}
