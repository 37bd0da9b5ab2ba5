#include "components/feedback/upload_owner.h"

#include "backend/errors.h"
#include "backend/transfer.h"
#include "components/feedback/message_bar.h"
#include "components/feedback/overlay_notifications.h"
#include "components/feedback/problem_cards.h"
#include "navigation/navigation_service.h"
#include "navigation/still_shown.h"
#include "platform/log.h"

#include <QCoroSignal>
#include <QMessageBox>
#include <QPushButton>

UploadOwner &UploadOwner::instance()
{
    static UploadOwner owner;
    return owner;
}

QCoro::Task<UploadOwner::End> UploadOwner::run(Upload upload, QCoro::Task<QByteArray> request)
{
    const auto entry = _running.insert(_running.end(), upload);
    // Awaited into a variable of its own: GCC 12 miscompiles an await inside a braced initializer.
    Outcome<QByteArray> reply = co_await capture(std::move(request));
    _running.erase(entry);
    End end;
    end.reply = std::move(reply);

    if (end.reply.ok())
        qCInfo(logData).noquote() << "upload of" << upload.fileName << "answered";
    else
        qCWarning(logError).noquote() << "upload of" << upload.fileName << "ended:" << end.reply.errorText();
    // A page the user still has in front tells it in its own way; one left or covered cannot be seen.
    end.pageInFront = isInFront(upload.page);
    if (end.reply.errorAs<ReplyNotAwaited>()) {
        if (QWidget *place = end.pageInFront ? upload.page.data() : currentPlace())
            showMessageBar(place, QStringLiteral("On ne sait pas si « %1 » a été enregistré : vérifiez la liste "
                                                 "des factures avant de l'envoyer à nouveau")
                                      .arg(upload.fileName));
    } else if (!end.pageInFront) {
        _tellElsewhere(upload, end.reply);
    }
    co_return end;
}

bool UploadOwner::isInFront(const QWidget *page)
{
    return isStillShown(page) && page->isVisible();
}

void UploadOwner::_tellElsewhere(const Upload &upload, const Outcome<QByteArray> &reply)
{
    QWidget *place = currentPlace();
    if (!place)
        return; // the window is gone: the log has it
    const QString file = QStringLiteral("« %1 »").arg(upload.fileName);
    if (reply.ok()) {
        if (!upload.doneText.isEmpty())
            showMessageBar(place, QStringLiteral("%1 : %2").arg(file, upload.doneText));
    } else if (!reply.errorAs<TransferCancelled>()) { // stopped by the user as they left: nothing to tell
        OverlayNotificationWidget card = problemNotificationFor(reply.error);
        card.description = QStringLiteral("%1 : %2").arg(file, card.description);
        OverlayNotifications::instance().notify(place, card);
    }
}

bool UploadOwner::_inside(const Upload &upload, const QWidget *within)
{
    return !within || (upload.page && (upload.page == within || within->isAncestorOf(upload.page)));
}

bool UploadOwner::isSending(const QWidget *within) const
{
    for (const Upload &upload : _running)
        if (_inside(upload, within) && !upload.transfer->isComplete() && !upload.transfer->isCancelled())
            return true;
    return false;
}

QCoro::Task<bool> UploadOwner::mayLeave(QWidget *page)
{
    // A plain pointer in, guarded here: callers pass it inside their await expressions, where GCC 12
    // destroys a temporary guard twice.
    const QPointer<QWidget> within(page);
    if (_question)
        co_return false;
    if (!isSending(within))
        co_return true;
    const bool session = !within;
    QWidget *window = within ? within->window() : (currentPlace() ? currentPlace()->window() : nullptr);
    auto *box = new QMessageBox(QMessageBox::Question, QStringLiteral("Envoi en cours"),
                                session ? QStringLiteral("Un fichier est encore en cours d'envoi. Si vous vous "
                                                         "déconnectez, l'envoi sera arrêté.")
                                        : QStringLiteral("Le fichier est encore en cours d'envoi. Si vous quittez "
                                                         "cette page, l'envoi sera arrêté."),
                                QMessageBox::NoButton, window);
    box->setObjectName(QStringLiteral("leaveUploadQuestion"));
    QPushButton *keep = box->addButton(QStringLiteral("Continuer l'envoi"), QMessageBox::RejectRole);
    keep->setObjectName(QStringLiteral("keepSendingButton"));
    QPushButton *stop = box->addButton(QStringLiteral("Arrêter l'envoi"), QMessageBox::DestructiveRole);
    stop->setObjectName(QStringLiteral("stopSendingButton"));
    box->setDefaultButton(keep); // Enter never stops an upload by accident
    box->setEscapeButton(keep);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    _question = box;
    box->open();
    const QPointer<QAbstractButton> pressed = co_await qCoro(box, &QMessageBox::buttonClicked);
    if (pressed != stop || (!session && !within)) // a page gone meanwhile has nothing left to leave
        co_return false;
    // Those sent whole meanwhile go on: their outcome will be told wherever the user is.
    for (const Upload &upload : _running)
        if (_inside(upload, within) && !upload.transfer->isComplete())
            upload.transfer->cancel();
    co_return true;
}

QMessageBox *UploadOwner::question() const
{
    return _question;
}

QWidget *UploadOwner::currentPlace()
{
    if (Navigator *inner = NavigationService::nestedNavigatorKey().currentState();
        inner && isStillShown(inner) && inner->isVisible())
        return inner->currentPage();
    if (Navigator *outer = NavigationService::globalNavigatorKey().currentState())
        return outer->currentPage();
    return nullptr;
}
