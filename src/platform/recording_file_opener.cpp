/*
 * Records each requested path instead of opening anything, and answers with the configured success
 * flag.
 */
#include "platform/recording_file_opener.h"

RecordingFileOpener &RecordingFileOpener::install()
{
    auto opener = std::make_unique<RecordingFileOpener>();
    // The reference is taken before ownership moves into FileOpener, and stays valid until another
    // opener replaces this one.
    RecordingFileOpener &installed = *opener;
    FileOpener::setInstance(std::move(opener));
    return installed;
}

bool RecordingFileOpener::openFile(const QString &path)
{
    _openedFiles.append(path);
    return _succeeds;
}
