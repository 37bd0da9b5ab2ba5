// tallyvane-devserver: the stand-in backend for development, demonstrations and end-to-end tests.

#include "app/server_options.h"
#include "demo/demo_seed.h"
#include "http/dev_server.h"
#include "storage/user_store.h"

#include <csignal>
#include <iostream>
#include <pthread.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

using namespace devserver;

namespace {

// The first line of stdin, without echo when it is a terminal.
std::string readPassword()
{
    // When stdin is not a terminal, as with a pipe, there is no prompt and echo is left alone, so
    // the password can be piped in.
    const bool terminal = isatty(STDIN_FILENO);
    termios saved{};
    if (terminal) {
        std::cerr << "Mot de passe : " << std::flush;
        // The current settings are saved first so they can be restored exactly once the line is
        // read.
        tcgetattr(STDIN_FILENO, &saved);
        termios hidden = saved;
        hidden.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &hidden);
    }
    std::string password;
    // getline stops at the first newline. At end of input the password is empty, and addUser then
    // refuses it as too short.
    std::getline(std::cin, password);
    if (terminal) {
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        std::cerr << '\n';
    }
    // A line ending in CRLF keeps its '\r' after getline. It is dropped here so it does not become
    // part of the hashed password.
    if (!password.empty() && password.back() == '\r')
        password.pop_back();
    return password;
}

int addUser(Database &database, const Accounts &accounts, const NewUserOptions &user)
{
    // The matricule is checked before the password is read, so a taken matricule fails without a
    // prompt.
    const bool taken = database.read(
        [&](const Connection &connection) { return UserStore(connection).byMatricule(user.matricule).has_value(); });
    if (taken) {
        std::cerr << "a user with the matricule " << user.matricule << " already exists\n";
        return 1;
    }
    const auto password = readPassword();
    if (!Accounts::isLongEnough(password)) {
        std::cerr << "the password needs at least " << Accounts::minimumPasswordLength << " characters\n";
        return 1;
    }
    // create hashes the password and inserts the user. The public id printed is the one returned
    // by the insert.
    const auto created = accounts.create({user.matricule, user.fullName, user.phoneNumber, user.isFemale, password});
    std::cout << "user " << created.matricule << " added with id " << created.publicId << std::endl;
    return 0;
}

// SIGINT and SIGTERM stop the server cleanly; they are blocked in every thread and taken by one waiter.
sigset_t stopSignals()
{
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    return signals;
}

} // namespace

int main(int argc, char **argv)
{
    ServerOptions options;
    try {
        options = parseServerOptions(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::invalid_argument &error) {
        std::cerr << "tallyvane-devserver: " << error.what() << "\n\n" << serverUsage();
        return 2;
    }
    if (options.help) {
        std::cout << serverUsage();
        return 0;
    }

    const auto signals = stopSignals();
    // Blocked before any thread is started. Threads created afterwards inherit this mask, so the
    // signals reach only the sigwait below.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    try {
        DevServer server(options.server);
        // --add-user works on the same database and returns before bind, so no port is opened.
        if (options.addUser)
            return addUser(server.database(), server.accounts(), *options.addUser);
        if (options.demo) {
            if (seedDemo(server.database(), server.accounts(), options.demoAccount))
                std::cerr << "demo data seeded; sign in as " << options.demoAccount.matricule << std::endl;
            else
                std::cerr << "database already has users: demo data not seeded" << std::endl;
        }
        // Binding comes before the "listening on" line so that with --port 0 the printed port is
        // the one actually picked. That stdout line is the readiness signal.
        const int port = server.bind();
        std::cerr << "database " << options.server.database.string() << std::endl;
        std::cout << "listening on " << port << std::endl;

        // The waiter blocks in sigwait until SIGINT or SIGTERM arrives, then calls stop on the
        // server.
        std::thread([&server, signals] {
            int received = 0;
            sigwait(&signals, &received);
            server.stop();
        }).detach();
        // Exit code 0 when listen reports success, 1 otherwise.
        return server.listen() ? 0 : 1;
    } catch (const std::exception &error) {
        // Failures in opening, seeding, binding or listening give exit code 1, apart from the 2
        // used for bad arguments.
        std::cerr << "tallyvane-devserver: " << error.what() << std::endl;
        return 1;
    }
}
