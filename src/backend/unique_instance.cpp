/*
 * Holds the single registry in a static made at first use, and strips namespaces from type names
 * for its messages.
 */
#include "backend/unique_instance.h"

UniqueInstance &UniqueInstance::getInstance()
{
    static UniqueInstance instance;
    return instance;
}

QString UniqueInstance::withoutScope(const char *qualifiedName)
{
    const QString name = QString::fromLatin1(qualifiedName);
    // For "ns::AuthData" the last "::" is at 2, giving "AuthData". A name with no "::" comes back
    // whole.
    const qsizetype scope = name.lastIndexOf(QLatin1String("::"));
    return scope >= 0 ? name.mid(scope + 2) : name;
}

UniqueInstance &locator()
{
    return UniqueInstance::getInstance();
}
