#pragma once

#include <QString>
#include <QStringList>

namespace StringUtils {

// The words of a name, split at spaces; empty words (leading, trailing or repeated spaces) are skipped.
QStringList words(const QString &name);
// The first `count` characters of `text`, never splitting a character outside the basic plane.
QString leadingCharacters(const QString &text, int count);
// "marie claire dupont" gives "M. C. Dupont": every word but the last as its upper-cased initial and a
// full stop, the last with its first character upper-cased. An empty or blank name gives "".
QString getShorterName(const QString &fullName);

} // namespace StringUtils
