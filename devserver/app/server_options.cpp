/*
 * Turns the devserver's command line into a ServerOptions. The defaults are filled in first, and
 * then each option overwrites them in the order given, so a repeated option keeps its last value.
 * An option takes its value either from the next argument or after an equals sign. Numbers go
 * through a range-checked parser, and every error is thrown as std::invalid_argument with a
 * message meant for the user. After the loop come the rules that span several options: the
 * new-user details need --add-user, and the demo account must have a matricule and a long enough
 * password.
 */
#include "app/server_options.h"

#include "auth/accounts.h"

#include <charconv>
#include <cstdlib>
#include <stdexcept>

namespace devserver {

namespace {

// from_chars must consume the whole text. "12x" stops at 'x' and is refused, a leading '+' or
// space is refused, and a value too big for Number gives an error. "70000" for --port parses but
// is above 65535, so it throws too.
template<class Number>
Number parseNumber(const std::string &option, const std::string &text, Number minimum, Number maximum)
{
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < minimum || value > maximum)
        throw std::invalid_argument(option + ": expected a number from " + std::to_string(minimum) + " to "
                                    + std::to_string(maximum) + ", got \"" + text + "\"");
    return value;
}

} // namespace

std::filesystem::path defaultDatabasePath()
{
    std::filesystem::path base;
    // An empty XDG_DATA_HOME counts as unset, and so does an empty HOME. With neither, the
    // database goes under the working directory.
    if (const char *data = std::getenv("XDG_DATA_HOME"); data && *data)
        base = data;
    else if (const char *home = std::getenv("HOME"); home && *home)
        base = std::filesystem::path(home) / ".local" / "share";
    else
        base = std::filesystem::current_path();
    return base / "tallyvane-devserver" / "devserver.sqlite";
}

std::string serverUsage()
{
    return R"(Usage: tallyvane-devserver [options]
Stand-in Tallyvane backend: the REST API of the billing backend over a local SQLite database.

  --host ADDRESS          address to listen on (default 127.0.0.1)
  --port N                port (default 5009; 0 picks a free one); "listening on N" is printed once ready
  --db PATH               SQLite database file (default $XDG_DATA_HOME/tallyvane-devserver/devserver.sqlite)
  --demo                  seed an empty database with the demo user, addresses and invoices
  --demo-matricule TEXT   matricule of the demo user (default demo)
  --demo-password TEXT    password of the demo user (default demo1234)
  --token-ttl SECONDS     lifetime of an access token (default 28800, 8 hours)
  --max-upload-mb N       largest request body accepted, in MiB (default 50)
  --add-user MATRICULE    add a user, reading the password from the first line of stdin, then exit;
                          with --full-name TEXT, --phone TEXT and --female
  --help                  this text
)";
}

ServerOptions parseServerOptions(const std::vector<std::string> &arguments)
{
    ServerOptions options;
    // Set before parsing so that --db can overwrite it.
    options.server.database = defaultDatabasePath();
    options.server.logRequests = true;
    NewUserOptions newUser;
    bool addUser = false;

    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string name = arguments[i];
        std::optional<std::string> inlineValue;
        // Only "--name=value" is split, and on the first '=', so the value may itself contain '='.
        // A single-dash argument keeps its whole text as the name.
        if (const auto equals = name.find('='); name.starts_with("--") && equals != std::string::npos) {
            inlineValue = name.substr(equals + 1);
            name.resize(equals);
        }
        // Called only by options that take a value. Without an inline value it advances i past the
        // argument it consumes: for {"--port", "0"} both are used and the loop goes on after "0".
        // A trailing option with nothing after it throws.
        const auto value = [&]() -> std::string {
            if (inlineValue)
                return *inlineValue;
            if (i + 1 >= arguments.size())
                throw std::invalid_argument(name + ": missing value");
            return arguments[++i];
        };
        // Options that take no value refuse "--demo=yes" instead of ignoring the value.
        const auto flag = [&] {
            if (inlineValue)
                throw std::invalid_argument(name + " takes no value");
        };

        if (name == "--host") {
            options.server.host = value();
        } else if (name == "--port") {
            // 0 is accepted; per the usage text it picks a free port.
            options.server.port = parseNumber(name, value(), 0, 65535);
        } else if (name == "--db") {
            options.server.database = value();
        } else if (name == "--demo") {
            flag();
            options.demo = true;
        } else if (name == "--demo-matricule") {
            options.demoAccount.matricule = value();
        } else if (name == "--demo-password") {
            options.demoAccount.password = value();
        } else if (name == "--token-ttl") {
            // The upper bound is 366 days, 31,622,400 seconds.
            options.server.tokenLifetimeSeconds = parseNumber<std::int64_t>(name, value(), 1, 366LL * 24 * 3600);
        } else if (name == "--max-upload-mb") {
            // The limit is checked in MiB and then converted to bytes: 50 gives 52,428,800.
            options.server.maxUploadBytes = parseNumber<std::size_t>(name, value(), 1, 4096) * 1024 * 1024;
        } else if (name == "--add-user") {
            // A repeated --add-user keeps the last matricule.
            addUser = true;
            newUser.matricule = value();
        } else if (name == "--full-name") {
            newUser.fullName = value();
        } else if (name == "--phone") {
            newUser.phoneNumber = value();
        } else if (name == "--female") {
            flag();
            newUser.isFemale = true;
        } else if (name == "--help" || name == "-h") {
            options.help = true;
        } else {
            throw std::invalid_argument("unknown option " + name);
        }
    }
    // Checked after the loop so the order of options does not matter, and --full-name may come
    // before --add-user.
    if (!addUser && (!newUser.fullName.empty() || !newUser.phoneNumber.empty() || newUser.isFemale))
        throw std::invalid_argument("--full-name, --phone and --female go with --add-user");
    if (addUser) {
        if (newUser.matricule.empty())
            throw std::invalid_argument("--add-user: the matricule is empty");
        options.addUser = newUser;
    }
    // Checked whether or not --demo is given, so an empty --demo-matricule is refused even when it
    // would go unused.
    if (options.demoAccount.matricule.empty())
        throw std::invalid_argument("--demo-matricule: the matricule is empty");
    if (!Accounts::isLongEnough(options.demoAccount.password))
        throw std::invalid_argument("--demo-password: at least " + std::to_string(Accounts::minimumPasswordLength)
                                    + " characters");
    return options;
}

} // namespace devserver
