#include "platform/c_numeric_locale.h"

#include <clocale>
#include <stdexcept>

#if defined(_WIN32)

// Windows has no uselocale: the thread is given a locale of its own, whose LC_NUMERIC is C until the scope
// ends.
CNumericLocale::CNumericLocale()
    : _threadMode(_configthreadlocale(_ENABLE_PER_THREAD_LOCALE))
{
    const char *numeric = std::setlocale(LC_NUMERIC, nullptr);
    _numeric = numeric ? numeric : "C";
    std::setlocale(LC_NUMERIC, "C");
}

CNumericLocale::~CNumericLocale()
{
    std::setlocale(LC_NUMERIC, _numeric.c_str());
    _configthreadlocale(_threadMode);
}

#else
#include <locale.h>

namespace {

// The process's locale with a C LC_NUMERIC, made once: every other category stays the user's.
locale_t cNumeric()
{
    static const locale_t locale = [] {
        const locale_t base = duplocale(LC_GLOBAL_LOCALE);
        const locale_t made = base ? newlocale(LC_NUMERIC_MASK, "C", base) : locale_t(nullptr);
        if (!made) {
            if (base)
                freelocale(base);
            throw std::runtime_error("no C numeric locale");
        }
        return made; // kept for the life of the process
    }();
    return locale;
}

} // namespace

CNumericLocale::CNumericLocale()
    : _previous(uselocale(cNumeric()))
{
}

CNumericLocale::~CNumericLocale()
{
    uselocale(static_cast<locale_t>(_previous));
}

#endif
