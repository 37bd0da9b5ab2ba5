#pragma once

#include <QByteArray>
#include <QObject>

class QNetworkReply;

// Takes a reply's body out of the network layer as it arrives, a slice at a time, into one buffer sized
// from the announced length: a long body costs the event loop many short copies while it downloads, not
// one copy of the whole at the end (for a list of a hundred thousand invoices, a fifth of a second with
// the window frozen). A child of the reply.
class ReplyBody : public QObject
{
public:
    explicit ReplyBody(QNetworkReply *reply);

    // Takes one slice of what has arrived; true while more is waiting in the reply.
    bool readSlice();
    // The body taken so far.
    QByteArray take() { return std::exchange(_body, {}); }

private:
    QNetworkReply *_reply;
    QByteArray _body;
    bool _sized = false;
};
