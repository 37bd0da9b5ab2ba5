#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <variant>

// One picked file, identified by its full local path.
struct Zfile
{
    QString url;

    // The last segment of the path read as a URI, with percent-escapes decoded.
    QString name() const;
    // "File(url: <url>)".
    QString toString() const;

    bool operator==(const Zfile &other) const { return url == other.url; }
};

// Equal records hash alike: the hash of "url#" followed by the url.
size_t qHash(const Zfile &file, size_t seed = 0) noexcept;

// A form value as the screens hand it to the backend operations: absent, a text, one picked file or a
// list of them.
using FormValue = std::variant<std::monostate, QString, Zfile, QList<Zfile>>;
using FormValues = QHash<QString, FormValue>;
