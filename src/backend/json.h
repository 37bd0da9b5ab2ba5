#pragma once

#include <QString>
#include <functional>
#include <istream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <unordered_map>

// Key order matters (the stored session is written "_id" then "accessToken") and 12 must stay apart
// from 12.0, so records decode through nlohmann's ordered_json rather than QJsonDocument.
using Json = nlohmann::ordered_json;

namespace JsonReader {

// Deeper nesting than this is refused before parsing: no record nests more than three levels.
constexpr int maxNestingDepth = 256;
// Throws JsonParseError when arrays and objects in `utf8` nest deeper than maxNestingDepth.
void requireNestingWithinLimit(const QByteArray &utf8);

// Parses a reply text; throws JsonParseError on malformed input, a number beyond a double's range and
// nesting deeper than maxNestingDepth.
Json parse(const QString &text);
Json parse(const QByteArray &utf8);

// Reads a JSON array one element at a time, so that a long list never exists as one document: each
// element is handed to `onElement`, then dropped. Fails as parsing the whole text first would: a syntax
// error anywhere (or nesting deeper than maxNestingDepth) throws JsonParseError; then a value that is not an array
// throws JsonTypeError naming `what`; then the first error thrown by `onElement` is rethrown (no element after it is
// handed over).
void forEachElement(const QByteArray &utf8, const char *what, const std::function<void(const Json &)> &onElement);
// The same over a text read as it arrives: each element is handed over as soon as it is whole.
void forEachElement(std::istream &utf8, const char *what, const std::function<void(const Json &)> &onElement);

// Texts kept once each while a long list decodes: records read with the same pool share one QString
// for every text they repeat (partners, services, months, addresses) instead of each holding a copy.
class TextPool
{
public:
    QString text(const std::string &utf8);

private:
    std::unordered_map<std::string, QString> _texts;
};

// Requires `value` to be an object; `what` names the record for the error message.
const Json &requireObject(const Json &value, const char *what);

// Typed members. "require" accepts only the exact JSON type; "optional" also accepts a missing or null
// member and returns nothing then. Every mismatch throws JsonTypeError naming the key.
// With a pool, the text comes from it.
QString requireText(const Json &object, const char *key, TextPool *pool = nullptr);
std::optional<QString> optionalText(const Json &object, const char *key, TextPool *pool = nullptr);
bool requireBool(const Json &object, const char *key);
qint64 requireInteger(const Json &object, const char *key);
std::optional<qint64> optionalInteger(const Json &object, const char *key);
std::optional<double> optionalNumber(const Json &object, const char *key);

// A member that is missing or null.
bool isAbsent(const Json &object, const char *key);
// A member's value; null when it is missing.
const Json &valueOf(const Json &object, const char *key);

// The text form of any JSON value, as a record keeps a member of free type: a string unchanged, an
// integer in decimal digits, any other number by formatNumber, true/false, null as "null"; arrays as
// "[a, b]" and objects as "{key: value}". With a pool, a string comes from it.
QString textForm(const Json &value, TextPool *pool = nullptr);

QString toQString(const std::string &utf8);
std::string toStdString(const QString &text);

} // namespace JsonReader
