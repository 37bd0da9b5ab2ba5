#pragma once

#include <memory>
#include <optional>

// An optional value held once and shared by every copy, read-only: records that repeat the same value
// (the billing address on each of a partner's invoices) hold one pointer to it instead of a copy each.
// Reads like std::optional; the reference count is atomic, so copies may live on several threads.
template<class T>
class SharedOptional
{
public:
    SharedOptional() = default;
    SharedOptional(std::nullopt_t) { }
    SharedOptional(T value) : _value(std::make_shared<const T>(std::move(value))) { }

    bool has_value() const { return bool(_value); }
    explicit operator bool() const { return has_value(); }
    const T &operator*() const { return *_value; }
    const T *operator->() const { return _value.get(); }
    void reset() { _value.reset(); }

    // Whether both hold the very same copy, not only equal values.
    bool isSharedWith(const SharedOptional &other) const { return _value && _value == other._value; }

    bool operator==(const SharedOptional &other) const
    {
        return _value == other._value || (_value && other._value && *_value == *other._value);
    }

private:
    std::shared_ptr<const T> _value;
};
