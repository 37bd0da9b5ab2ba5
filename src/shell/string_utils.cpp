/*
 * Name helpers that count characters as whole code points, so taking an initial never cuts a
 * surrogate pair.
 */
#include "shell/string_utils.h"

namespace StringUtils {

QStringList words(const QString &name)
{
    return name.split(u' ', Qt::SkipEmptyParts);
}

QString leadingCharacters(const QString &text, int count)
{
    qsizetype end = 0;
    for (int taken = 0; taken < count && end < text.size(); ++taken)
        end += text.at(end).isHighSurrogate() && end + 1 < text.size() ? 2 : 1;
    return text.left(end);
}

QString getShorterName(const QString &fullName)
{
    const QStringList parts = words(fullName);
    if (parts.isEmpty())
        return {};
    QString shorter;
    for (qsizetype i = 0; i + 1 < parts.size(); ++i)
        shorter += leadingCharacters(parts.at(i), 1).toUpper() + QStringLiteral(". ");
    const QString &last = parts.last();
    const QString first = leadingCharacters(last, 1);
    // The mid call skips the one or two units already taken, so the rest of the last word keeps
    // its case: "mcDonald" gives "McDonald".
    return shorter + first.toUpper() + last.mid(first.size());
}

} // namespace StringUtils
