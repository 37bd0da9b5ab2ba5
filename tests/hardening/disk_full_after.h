#pragma once

#include <csignal>
#include <sys/resource.h>

// A disk that fills up, for the length of one scope: writes of this process past `bytes` into any one
// file fail with EFBIG (the signal that would end the process instead is ignored meanwhile).
class DiskFullAfter
{
public:
    explicit DiskFullAfter(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &_previous);
        _previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = _previous;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~DiskFullAfter()
    {
        setrlimit(RLIMIT_FSIZE, &_previous);
        std::signal(SIGXFSZ, _previousHandler);
    }
    DiskFullAfter(const DiskFullAfter &) = delete;
    DiskFullAfter &operator=(const DiskFullAfter &) = delete;

private:
    rlimit _previous{};
    void (*_previousHandler)(int) = nullptr;
};
