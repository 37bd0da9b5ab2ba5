#pragma once

#include "backend/content_decoder.h"

#include <QByteArray>
#include <QObject>
#include <QTimer>
#include <memory>

class BodyPipe;
class QNetworkReply;
class Transfer;

// Takes a reply's body out of the network layer as it arrives, a slice at a time: a long body costs the
// event loop many short copies while it downloads, not one copy of the whole at the end (for a list of a
// hundred thousand invoices, a fifth of a second with the window frozen). A successful reply's body goes
// into the pipe when there is one, for a reader that works while the rest arrives; any other body is kept
// here, in one buffer sized from the announced length. When the pipe's reader falls behind, the rest of
// the body waits in the network instead of piling up in memory. A child of the reply.
//
// A compressed body (the client accepts gzip) is unpacked here as it is taken: the pipe and the buffer
// only ever hold the body itself, and lengths and progress count the bytes as they crossed the network.
//
// A transfer, when given, hears how much has been taken, against the announced length: counted here, as
// it is taken, because the network layer reports its own progress at most every few milliseconds and a
// burst followed by a pause (a backend that sends half a list and then computes) would go unreported.
class ReplyBody : public QObject
{
public:
    explicit ReplyBody(QNetworkReply *reply, std::shared_ptr<BodyPipe> pipe = {},
                       std::shared_ptr<Transfer> transfer = {});
    // A pipe never closed is abandoned: its reader stops instead of waiting for what will never come.
    ~ReplyBody() override;

    // Takes one slice of what has arrived; true while more is waiting in the reply.
    bool readSlice();
    // Whether the pipe's reader has so much still to read that nothing more is taken for now.
    bool readerBehind() const;
    // The body kept so far.
    QByteArray take() { return std::exchange(_body, {}); }
    // How many bytes of the body have been taken, kept or piped.
    qint64 received() const { return _received; }
    // The length the reply's headers announce, -1 without one.
    qint64 announced() const;
    // Empty when what was taken unpacks to a whole body; otherwise why it does not (see ContentDecoder).
    QString decodingFault() const;
    // Hands the pipe anything kept and tells its reader that the body is whole; without a pipe, nothing.
    void closePipe();

private:
    // Adds decoded bytes to the pipe or to the body kept.
    void _keep(QByteArray decoded);

    QNetworkReply *_reply;
    std::unique_ptr<ContentDecoder> _decoder; // from the reply's headers, once they have come
    std::shared_ptr<BodyPipe> _pipe;
    std::shared_ptr<Transfer> _transfer;
    QTimer _next; // takes the next slice on a later turn of the event loop
    QByteArray _body;
    qint64 _received = 0;
    bool _started = false;
    bool _piping = false;
    bool _pipeClosed = false;
};
