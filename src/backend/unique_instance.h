#pragma once

#include <QMetaType>
#include <QString>
#include <functional>
#include <memory>
#include <stdexcept>
#include <typeindex>
#include <unordered_map>

// Raised by the registry for a second registration of a type or a lookup of an unknown one.
class RegistryError : public std::runtime_error
{
public:
    explicit RegistryError(const QString &message) : std::runtime_error(message.toStdString()) { }
    QString message() const { return QString::fromStdString(what()); }
};

// Process-wide registry holding at most one instance per type: the theme holder, the session record and
// the signed-in user live here. Single-threaded by design (UI thread only), hence no lock.
class UniqueInstance
{
public:
    static UniqueInstance &getInstance();

    UniqueInstance(const UniqueInstance &) = delete;
    UniqueInstance &operator=(const UniqueInstance &) = delete;

    // Adds the instance of T; a type already known (as instance or factory) is an error.
    template<class T>
    void registerInstance(std::shared_ptr<T> value)
    {
        const std::type_index key(typeid(T));
        if (_instances.count(key) || _factories.count(key))
            throw RegistryError(QStringLiteral("Un element de type %1 a déjà été enregistré !").arg(typeName<T>()));
        _instances[key] = std::move(value);
    }
    template<class T>
    void registerInstance(T value)
    {
        registerInstance<T>(std::make_shared<T>(std::move(value)));
    }

    // Adds a maker of T, run at the first get<T>() and then forgotten.
    template<class T>
    void registerFactory(std::function<std::shared_ptr<T>()> factory)
    {
        const std::type_index key(typeid(T));
        if (_instances.count(key) || _factories.count(key))
            throw RegistryError(QStringLiteral("Un element de type %1 a déjà été enregistré !").arg(typeName<T>()));
        _factories[key] = [factory = std::move(factory)]() -> std::shared_ptr<void> { return factory(); };
    }

    template<class T>
    T &get()
    {
        const std::type_index key(typeid(T));
        auto it = _instances.find(key);
        if (it == _instances.end()) {
            const auto factory = _factories.find(key);
            if (factory == _factories.end())
                throw RegistryError(QStringLiteral("Aucun element de type %1 n'a été enregistré !").arg(typeName<T>()));
            std::shared_ptr<void> made = factory->second(); // a throwing factory leaves everything in place
            it = _instances.emplace(key, std::move(made)).first;
            _factories.erase(key);
        }
        return *std::static_pointer_cast<T>(it->second);
    }

    // Adds or replaces the instance of T; never fails.
    template<class T>
    void update(std::shared_ptr<T> value)
    {
        _instances[std::type_index(typeid(T))] = std::move(value);
    }
    template<class T>
    void update(T value)
    {
        update<T>(std::make_shared<T>(std::move(value)));
    }

    template<class T>
    bool contains() const
    {
        return _instances.count(std::type_index(typeid(T))) > 0;
    }

    // The class's own name without namespaces, as the messages print it ("AuthData").
    template<class T>
    static QString typeName()
    {
        return withoutScope(QMetaType::fromType<T>().name());
    }

private:
    UniqueInstance() = default;
    static QString withoutScope(const char *qualifiedName);

    std::unordered_map<std::type_index, std::shared_ptr<void>> _instances;
    std::unordered_map<std::type_index, std::function<std::shared_ptr<void>()>> _factories;
};

// The handle every caller uses to reach the registry.
UniqueInstance &locator();
