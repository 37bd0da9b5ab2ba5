/*
 * Wraps the system calls that push written data to the disk and that rename files, each returning
 * the system's error text or nothing. flushFile empties Qt's buffer before the system's.
 * flushFileSystemOf syncs a whole Linux file system through a descriptor opened on the folder.
 * mode() picks between the two unless a test has forced one.
 */
#include "platform/disk_flush.h"

#include <QFile>
#include <cerrno>
#include <cstdio>
#include <cstring>

#if defined(Q_OS_WIN)
#include <io.h>
#include <system_error>
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

// Empty until setModeForTesting sets it; mode() reads it before the system's default.
std::optional<DiskFlush::Mode> &forcedMode()
{
    static std::optional<DiskFlush::Mode> mode;
    return mode;
}

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

#if defined(Q_OS_WIN)
QString lastWindowsError()
{
    return QString::fromStdString(std::system_category().message(int(GetLastError())));
}
#endif

} // namespace

namespace DiskFlush {

Mode mode()
{
    if (forcedMode())
        return *forcedMode();
#if defined(Q_OS_LINUX)
    return Mode::WholeFileSystem;
#else
    return Mode::EachFile;
#endif
}

void setModeForTesting(std::optional<Mode> mode)
{
    forcedMode() = mode;
}

std::optional<QString> flushFile(QFile &file)
{
    const int fd = file.handle();
    // handle() gives -1 for a file that is not open.
    if (fd < 0)
        return QStringLiteral("file not open");
    if (!file.flush()) // Qt's own buffer first
        return file.errorString();
#if defined(Q_OS_WIN)
    if (!FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(fd))))
        return lastWindowsError();
#elif defined(Q_OS_MACOS)
    // fsync only reaches the drive's cache on macOS; F_FULLFSYNC asks the drive to write it out.
    if (::fcntl(fd, F_FULLFSYNC) != 0 && ::fsync(fd) != 0)
        return systemError(errno);
#else
    if (::fsync(fd) != 0)
        return systemError(errno);
#endif
    return std::nullopt;
}

std::optional<QString> flushFileSystemOf(const QString &folder)
{
#if defined(Q_OS_LINUX)
    // The folder is opened only to name its file system to syncfs; errno is saved before close()
    // can overwrite it.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool flushed = fd >= 0 && ::syncfs(fd) == 0;
    const int error = errno;
    if (fd >= 0)
        ::close(fd);
    if (!flushed)
        return systemError(error);
    return std::nullopt;
#else
    Q_UNUSED(folder)
    return QStringLiteral("flushing a whole file system is not available on this system");
#endif
}

std::optional<QString> replaceFile(const QString &from, const QString &to)
{
#if defined(Q_OS_WIN)
    // rename() refuses an existing target on Windows; MoveFileEx replaces it.
    if (!MoveFileExW(reinterpret_cast<const wchar_t *>(from.utf16()), reinterpret_cast<const wchar_t *>(to.utf16()),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return lastWindowsError();
#else
    // POSIX rename replaces an existing target in one step.
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        return systemError(errno);
#endif
    return std::nullopt;
}

} // namespace DiskFlush
