#pragma once

#include "demo/demo_seed.h"
#include "http/server_config.h"

#include <optional>
#include <string>
#include <vector>

namespace devserver {

struct NewUserOptions
{
    std::string matricule;
    std::string fullName;
    std::string phoneNumber;
    bool isFemale = false;
};

struct ServerOptions
{
    ServerConfig server;
    bool demo = false;
    DemoAccount demoAccount;
    std::optional<NewUserOptions> addUser; // add this user (password on stdin) and exit
    bool help = false;
};

// Throws std::invalid_argument with a message for the user when the arguments are wrong.
ServerOptions parseServerOptions(const std::vector<std::string> &arguments);
std::string serverUsage();
// $XDG_DATA_HOME/tallyvane-devserver/devserver.sqlite, or under ~/.local/share without XDG_DATA_HOME.
std::filesystem::path defaultDatabasePath();

} // namespace devserver
