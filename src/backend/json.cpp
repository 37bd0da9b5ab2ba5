/*
 * Reads backend replies as JSON: whole-text parsing guarded by a nesting limit, and lookup helpers
 * that fetch a member by name and check its exact type. Failures throw JsonParseError or
 * JsonTypeError, with the key in the message. Records call requireObject first, then one reader
 * per member. TextPool lets a decode of many records share one QString for each repeated text.
 */
#include "backend/json.h"

#include "backend/errors.h"
#include "backend/number_text.h"

#include <QStringList>
#include <algorithm>

namespace JsonReader {

namespace {

[[noreturn]] void typeError(const char *key, const char *expected, const Json &value)
{
    // For instance: member "idOp": expected a string, got number. A missing member shows as "got
    // null", since valueOf stands in a null for it.
    throw JsonTypeError(
        QStringLiteral("member \"%1\": expected %2, got %3")
            .arg(QString::fromUtf8(key), QString::fromUtf8(expected), QString::fromUtf8(value.type_name())));
}

// The deepest nesting of arrays and objects in `text`, brackets inside strings not counted. Where the text
// stops being JSON the count may be off, but the parser refuses such text anyway.
int nestingDepth(const QByteArray &text)
{
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        if (inString) {
            // The escaped character is stepped over, so an escaped quote such as \" does not end
            // the string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // For [[1],{}] the depth reaches 2 twice and falls back to 0, and deepest stays 2.
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

} // namespace

void requireNestingWithinLimit(const QByteArray &utf8)
{
    // nlohmann parses without recursion, but copying, printing and comparing a value recurse once per
    // level: a reply nested a million levels deep would overflow the stack long after parsing.
    if (nestingDepth(utf8) > maxNestingDepth)
        throw JsonParseError(QStringLiteral("JSON nested deeper than %1 levels").arg(maxNestingDepth));
}

Json parse(const QByteArray &utf8)
{
    // The depth is measured before parsing, so a too-deep text is refused even when it would
    // otherwise parse.
    requireNestingWithinLimit(utf8);
    try {
        return Json::parse(utf8.constBegin(), utf8.constEnd());
    } catch (const Json::exception &e) {
        // parse_error, and out_of_range for a number beyond a double ("1e400").
        throw JsonParseError(QString::fromUtf8(e.what()));
    }
}

Json parse(const QString &text)
{
    return parse(text.toUtf8());
}

const Json &requireObject(const Json &value, const char *what)
{
    if (!value.is_object())
        throw JsonTypeError(QStringLiteral("%1: expected an object, got %2")
                                .arg(QString::fromUtf8(what), QString::fromUtf8(value.type_name())));
    // Returns the same value so that a caller can check it and pass it on in one expression, as
    // the invoice reader does with "address".
    return value;
}

const Json &valueOf(const Json &object, const char *key)
{
    // A static null lets a missing member be returned by reference and be read like an explicit
    // null.
    static const Json null;
    if (!object.is_object())
        return null;
    // Records read a dozen members each: comparing lengths first keeps the search cheap.
    const std::string_view name(key);
    // A linear search in the object's stored member order; the first name that matches wins.
    for (const auto &[memberName, value] : object.get_ref<const Json::object_t &>()) {
        if (memberName == name)
            return value;
    }
    return null;
}

bool isAbsent(const Json &object, const char *key)
{
    return valueOf(object, key).is_null();
}

QString TextPool::text(const std::string &utf8)
{
    const auto found = _texts.find(utf8);
    if (found != _texts.end())
        return found->second;
    // The first request converts the UTF-8 text and stores it; every later request for the same
    // bytes returns that stored QString, which Qt shares rather than copies.
    return _texts.emplace(utf8, toQString(utf8)).first->second;
}

QString requireText(const Json &object, const char *key, TextPool *pool)
{
    const Json &value = valueOf(object, key);
    if (!value.is_string())
        typeError(key, "a string", value);
    const std::string &utf8 = value.get_ref<const std::string &>();
    return pool ? pool->text(utf8) : toQString(utf8);
}

std::optional<QString> optionalText(const Json &object, const char *key, TextPool *pool)
{
    // Missing and null both give nullopt; any other value must then be a string, so "adresse": 5
    // still throws.
    if (isAbsent(object, key))
        return std::nullopt;
    return requireText(object, key, pool);
}

bool requireBool(const Json &object, const char *key)
{
    const Json &value = valueOf(object, key);
    if (!value.is_boolean())
        typeError(key, "a boolean", value);
    return value.get<bool>();
}

qint64 requireInteger(const Json &object, const char *key)
{
    const Json &value = valueOf(object, key);
    if (!value.is_number_integer())
        typeError(key, "an integer", value);
    // nlohmann keeps non-negative integers as unsigned; 9223372036854775808 is refused here rather
    // than being read into a qint64 it cannot fit.
    if (value.is_number_unsigned() && value.get<std::uint64_t>() > std::uint64_t(INT64_MAX))
        typeError(key, "an integer within 64 bits", value);
    return value.get<qint64>();
}

std::optional<qint64> optionalInteger(const Json &object, const char *key)
{
    if (isAbsent(object, key))
        return std::nullopt;
    return requireInteger(object, key);
}

std::optional<double> optionalNumber(const Json &object, const char *key)
{
    if (isAbsent(object, key))
        return std::nullopt;
    const Json &value = valueOf(object, key);
    // Integers are accepted too: "montant": 12 comes back as 12.0.
    if (!value.is_number())
        typeError(key, "a number", value);
    return value.get<double>();
}

QString textForm(const Json &value, TextPool *pool)
{
    switch (value.type()) {
    case Json::value_t::null:
        return QStringLiteral("null");
    case Json::value_t::string:
        return pool ? pool->text(value.get_ref<const std::string &>())
                    : toQString(value.get_ref<const std::string &>());
    case Json::value_t::boolean:
        return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    case Json::value_t::number_integer:
        return QString::number(value.get<qint64>());
    case Json::value_t::number_unsigned:
        return QString::number(value.get<quint64>());
    case Json::value_t::number_float:
        return formatNumber(value.get<double>());
    case Json::value_t::array: {
        QStringList elements;
        // Nested values are formatted without the pool, so only a top-level string is pooled; [1,
        // "a", null] gives "[1, a, null]", with strings unquoted.
        for (const Json &element : value)
            elements.append(textForm(element));
        return u'[' + elements.join(QStringLiteral(", ")) + u']';
    }
    case Json::value_t::object: {
        QStringList members;
        for (const auto &[key, member] : value.items())
            members.append(toQString(key) + QStringLiteral(": ") + textForm(member));
        return u'{' + members.join(QStringLiteral(", ")) + u'}';
    }
    case Json::value_t::binary:
    case Json::value_t::discarded:
        // These types fall through to an empty QString.
        break;
    }
    return QString();
}

QString toQString(const std::string &utf8)
{
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

std::string toStdString(const QString &text)
{
    return text.toStdString();
}

} // namespace JsonReader
