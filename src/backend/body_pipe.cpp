/*
 * Hands chunks from a writer to a blocking reader through one mutex, one condition variable and a
 * deque. Every state change wakes all waiters. Once the pipe is closed, abandoned or left by the
 * reader, `write` drops what it is given.
 */
#include "backend/body_pipe.h"

void BodyPipe::begin(const QByteArray &contentType)
{
    const std::lock_guard lock(_mutex);
    // A second begin keeps the first Content-Type.
    if (_begun)
        return;
    _contentType = contentType;
    _begun = true;
    _changed.notify_all();
}

void BodyPipe::write(QByteArray chunk)
{
    if (chunk.isEmpty())
        return;
    const std::lock_guard lock(_mutex);
    if (_closed || _abandoned || _readerGone)
        return;
    _unread += chunk.size();
    _chunks.push_back(std::move(chunk));
    _changed.notify_all();
}

void BodyPipe::close()
{
    const std::lock_guard lock(_mutex);
    // Also marks the body begun, so a reader waiting in contentType wakes, with an empty type if
    // begin never came.
    _begun = true;
    _closed = true;
    _changed.notify_all();
}

void BodyPipe::abandon()
{
    _dropUnread(_abandoned);
}

void BodyPipe::stopReading()
{
    _dropUnread(_readerGone);
}

void BodyPipe::_dropUnread(bool &flag)
{
    std::deque<QByteArray> dropped;
    {
        const std::lock_guard lock(_mutex);
        flag = true;
        dropped.swap(_chunks);
        _unread = 0;
        _changed.notify_all();
    }
    // `dropped` goes here, outside the lock: freeing a long body is no reason to keep the other side waiting.
}

qint64 BodyPipe::unread()
{
    const std::lock_guard lock(_mutex);
    return _unread;
}

QByteArray BodyPipe::contentType()
{
    std::unique_lock lock(_mutex);
    // stopReading does not end this wait; only begin, close or abandon do.
    _changed.wait(lock, [this] { return _begun || _abandoned; });
    return _contentType;
}

std::optional<QByteArray> BodyPipe::read()
{
    std::unique_lock lock(_mutex);
    _changed.wait(lock, [this] { return !_chunks.empty() || _closed || _abandoned || _readerGone; });
    // After close, queued chunks are still handed out until the deque is empty.
    if (_abandoned || _readerGone || _chunks.empty())
        return std::nullopt;
    QByteArray chunk = std::move(_chunks.front());
    _chunks.pop_front();
    _unread -= chunk.size();
    return chunk;
}
