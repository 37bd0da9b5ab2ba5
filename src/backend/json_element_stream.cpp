#include "backend/errors.h"
#include "backend/json.h"

#include <algorithm>
#include <exception>
#include <vector>

namespace {

// Events of nlohmann's SAX parser turned into one Json per element of the top-level array. Inside an
// element it builds values exactly as nlohmann's own document parser does (a repeated key keeps its
// first place and takes its last value), so an element reads the same as in a whole parsed document.
class JsonElementStream
{
public:
    using string_t = Json::string_t;

    explicit JsonElementStream(const std::function<void(const Json &)> &onElement) : _onElement(onElement) { }

    bool null() { return _value(Json(nullptr)); }
    bool boolean(bool value) { return _value(Json(value)); }
    bool number_integer(Json::number_integer_t value) { return _value(Json(value)); }
    bool number_unsigned(Json::number_unsigned_t value) { return _value(Json(value)); }
    bool number_float(Json::number_float_t value, const string_t &) { return _value(Json(value)); }
    bool string(string_t &value) { return _value(Json(std::move(value))); }
    bool binary(Json::binary_t &value) { return _value(Json::binary(std::move(value))); }

    bool start_object(std::size_t) { return _enter() && _open(Json::object()); }
    bool start_array(std::size_t) { return _enter() && _open(Json::array()); }
    bool key(string_t &name)
    {
        _key = std::move(name);
        return true;
    }
    bool end_object() { return _leave(); }
    bool end_array() { return _leave(); }

    bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &error)
    {
        _parseError = QString::fromUtf8(error.what());
        return false;
    }

    // After the parse: the first failure in the order a whole-document parse would report it.
    void finish(bool parsed, const char *what) const
    {
        if (!parsed)
            throw JsonParseError(_parseError);
        if (!_topType.empty())
            throw JsonTypeError(QStringLiteral("%1: expected an array, got %2")
                                    .arg(QString::fromUtf8(what), QString::fromStdString(_topType)));
        if (_elementError)
            std::rethrow_exception(_elementError);
    }

private:
    enum class Place { Top, InArray, Skipping };

    // A text read as it arrives cannot be measured first: its nesting is counted as it is parsed.
    bool _enter()
    {
        if (++_depth <= JsonReader::maxNestingDepth)
            return true;
        _parseError = QStringLiteral("JSON nested deeper than %1 levels").arg(JsonReader::maxNestingDepth);
        return false;
    }

    bool _leave()
    {
        --_depth;
        return _close();
    }

    bool _value(Json &&value)
    {
        if (_place == Place::Top)
            return _notAnArray(value);
        if (_place == Place::Skipping)
            return true;
        if (_containers.empty()) {
            _deliver(value);
            return true;
        }
        _insert(std::move(value));
        return true;
    }

    bool _open(Json &&container)
    {
        if (_place == Place::Top) {
            if (container.is_array()) {
                _place = Place::InArray;
                return true;
            }
            return _notAnArray(container);
        }
        if (_place == Place::Skipping)
            return true;
        Json &opened = _containers.empty() ? (_element = std::move(container)) : _insert(std::move(container));
        _containers.push_back(&opened);
        // The elements of a list look alike: room for as many members as the last container at this
        // depth saves growing each one step by step.
        if (_sizeHints.size() < _containers.size())
            _sizeHints.push_back(0);
        const std::size_t hint = _sizeHints[_containers.size() - 1];
        if (opened.is_object())
            opened.get_ref<Json::object_t &>().reserve(hint);
        else
            opened.get_ref<Json::array_t &>().reserve(hint);
        return true;
    }

    bool _close()
    {
        if (_place != Place::InArray || _containers.empty())
            return true; // the end of the top-level array, or of something skipped
        std::size_t &hint = _sizeHints[_containers.size() - 1];
        hint = std::max(hint, _containers.back()->size());
        _containers.pop_back();
        if (_containers.empty())
            _deliver(_element);
        return true;
    }

    Json &_insert(Json &&value)
    {
        Json &parent = *_containers.back();
        if (parent.is_array()) {
            parent.push_back(std::move(value));
            return parent.back();
        }
        Json &member = parent[_key];
        member = std::move(value);
        return member;
    }

    void _deliver(const Json &element)
    {
        try {
            _onElement(element);
        } catch (...) {
            // Reported once the whole text has proved to be JSON; no later element is decoded.
            _elementError = std::current_exception();
            _place = Place::Skipping;
        }
    }

    bool _notAnArray(const Json &top)
    {
        _topType = top.type_name();
        _place = Place::Skipping;
        return true;
    }

    const std::function<void(const Json &)> &_onElement;
    Place _place = Place::Top;
    Json _element;
    std::vector<Json *> _containers;     // the containers of the current element being filled, innermost last
    std::vector<std::size_t> _sizeHints; // by depth inside an element: the most members seen there
    string_t _key;
    int _depth = 0;
    std::string _topType;
    std::exception_ptr _elementError;
    QString _parseError;
};

} // namespace

namespace JsonReader {

void forEachElement(const QByteArray &utf8, const char *what, const std::function<void(const Json &)> &onElement)
{
    requireNestingWithinLimit(utf8);
    JsonElementStream stream(onElement);
    const bool parsed = Json::sax_parse(utf8.constBegin(), utf8.constEnd(), &stream);
    stream.finish(parsed, what);
}

void forEachElement(std::istream &utf8, const char *what, const std::function<void(const Json &)> &onElement)
{
    JsonElementStream stream(onElement);
    const bool parsed = Json::sax_parse(utf8, &stream);
    stream.finish(parsed, what);
}

} // namespace JsonReader
