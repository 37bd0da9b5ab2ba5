#pragma once

// Keeps the characters of hidden input (a line edit whose echo mode is not Normal) off the accessibility bus.
// Qt 6.4's line edit reports each edit with the real characters in its text-inserted, text-removed and
// text-updated events, whatever its echo mode, and the platform bridge passes them on to every listener: a
// screen reader speaks the password, and any program on the bus can read it. Once installed, such events
// leave the process with one "•" per character instead, as the field draws them. Installing more than once
// does nothing more.
void installSecretTextAccessibility();
