#include "backend/unique_instance.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>

UniqueInstance &UniqueInstance::getInstance()
{
    static UniqueInstance instance;
    return instance;
}

QString UniqueInstance::demangledName(const std::type_info &type)
{
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     &std::free);
    QString result = QString::fromLatin1(status == 0 && name ? name.get() : type.name());
    const qsizetype scope = result.lastIndexOf(QLatin1String("::"));
    return scope >= 0 ? result.mid(scope + 2) : result;
}

UniqueInstance &locator()
{
    return UniqueInstance::getInstance();
}
