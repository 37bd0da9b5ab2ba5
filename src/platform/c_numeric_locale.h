#pragma once

#if defined(_WIN32)
#include <string>
#endif

// While it lives, the calling thread writes and reads numbers the C way ("0.25"), whatever the desktop's
// locale. QCoreApplication sets the C library's locale from the environment, so on a French desktop the
// printf family writes "0,25"; C libraries that format numbers that way into files whose format wants a
// point (libxlsxwriter) would then write damaged files. Only the calling thread changes: the rest of the
// application, and this thread once the scope ends, keep the user's locale (dates and messages stay French).
// Plain C++ with no Qt, so that the stand-in backend's workbook writer uses it too.
class CNumericLocale
{
public:
    CNumericLocale();
    ~CNumericLocale();
    CNumericLocale(const CNumericLocale &) = delete;
    CNumericLocale &operator=(const CNumericLocale &) = delete;

private:
#if defined(_WIN32)
    int _threadMode = 0;  // whether the thread had a locale of its own before
    std::string _numeric; // and its LC_NUMERIC
#else
    void *_previous = nullptr; // the thread's locale_t before the scope
#endif
};
