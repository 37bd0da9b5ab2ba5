#pragma once

#include <QByteArray>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>

// A reply's body handed from the thread that receives it to a reader on another thread, a chunk at a
// time as it arrives: the reader works while the rest downloads, and no chunk is kept once it is read.
// Both ends may be on any thread; only the reader waits.
class BodyPipe
{
public:
    // Writer's side. `begin` names the body's Content-Type before its first chunk; `close` says the
    // body is all there; `abandon` says it never will be, and the reader stops at once.
    void begin(const QByteArray &contentType);
    void write(QByteArray chunk);
    void close();
    void abandon();
    // How much is written and not read yet.
    qint64 unread();

    // Reader's side; the first two wait for the writer. The Content-Type; empty when the body was
    // abandoned before it began.
    QByteArray contentType();
    // The next chunk, or nothing once the body is all read, or abandoned.
    std::optional<QByteArray> read();
    // Nothing more will be read (the reader has found what it needed, or given up): whatever is written
    // from then on is dropped, so the writer never waits for it.
    void stopReading();

private:
    // Sets `flag` and drops every chunk not read yet.
    void _dropUnread(bool &flag);

    std::mutex _mutex;
    std::condition_variable _changed;
    std::deque<QByteArray> _chunks;
    qint64 _unread = 0;
    QByteArray _contentType;
    bool _begun = false;
    bool _closed = false;
    bool _abandoned = false;
    bool _readerGone = false;
};
