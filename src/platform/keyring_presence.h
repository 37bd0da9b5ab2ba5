#pragma once

// Whether this computer has a keyring that can hold secrets at all. Windows and macOS always have one;
// on Linux and the BSDs it is a Secret Service provider (GNOME Keyring, KWallet, KeePassXC...) on the
// session bus, running or startable on demand.
namespace KeyringPresence {

bool available();

} // namespace KeyringPresence
