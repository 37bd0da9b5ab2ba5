#pragma once

#include "backend/outcome.h"

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <list>
#include <memory>

class QMessageBox;
class Transfer;

// The application's owner of uploads. A workbook that reached the backend may be registered (and billed)
// whatever became of the page that sent it, so an upload runs to its end under this owner, and its
// outcome is logged and told wherever the user is when it ends. While its body is still being sent,
// leaving its page asks first: the upload stops with the page.
class UploadOwner : public QObject
{
    Q_OBJECT
public:
    static UploadOwner &instance();

    // One upload: the page that sent it, the file's name as the user knows it, and what a success says.
    struct Upload
    {
        QPointer<QWidget> page;
        QString fileName;
        QString doneText; // empty: the page tells a success itself, wherever the user is
        std::shared_ptr<Transfer> transfer;
    };
    // How an upload ended, and whether the page still in front may tell it (it was not left).
    struct End
    {
        Outcome<QByteArray> reply;
        bool pageInFront = false;
    };

    // Runs `request` to its end and logs it. When its page has been left or is covered, tells the outcome
    // where the user is now: `doneText` naming the file in a message bar, or the failure card naming it.
    // A reply no longer awaited (ReplyNotAwaited) is told here wherever the user is: its outcome is unknown.
    QCoro::Task<End> run(Upload upload, QCoro::Task<QByteArray> request);

    // Whether an upload sent from `within` (or from a page inside it; any upload when null) is still
    // sending its body.
    bool isSending(const QWidget *within) const;
    // Leaving `within` (null: the session). True at once when none of its uploads is still being sent;
    // otherwise asks, and when the user chooses to stop, stops those still being sent and gives true.
    // False while the question is already asked.
    QCoro::Task<bool> mayLeave(QWidget *within);
    // The question being asked, if any.
    QMessageBox *question() const;

    // Whether `page` still shows and is not covered: the user sees what it tells.
    static bool isInFront(const QWidget *page);
    // The page the user sees now: the inner navigator's page, or the window's while no main page shows.
    static QWidget *currentPlace();

private:
    UploadOwner() = default;
    static bool _inside(const Upload &upload, const QWidget *within);
    static void _tellElsewhere(const Upload &upload, const Outcome<QByteArray> &reply);

    std::list<Upload> _running;
    QPointer<QMessageBox> _question;
};
