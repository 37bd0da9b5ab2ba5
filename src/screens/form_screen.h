#pragma once

#include "components/form/form_validator_builder.h"
#include "navigation/navigator.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

class FormValidatorBloc;
class LoadingButton;
class Transfer;
class TransferProgressView;
class QVBoxLayout;

// The frame the workbook screens share: a top bar with the screen's title over a column that scrolls when
// the window is too short, 8 from the edges. The column's controls are a third of the window wide (the
// submit button at least that) and centred on each other. While one of its uploads is still sending its
// body, a back request asks before leaving (the upload stops with the page).
class FormScreen : public QWidget, public BackRequestHandler
{
    Q_OBJECT
public:
    explicit FormScreen(const QString &title, QWidget *parent = nullptr);

    bool handleBackRequest() override;

protected:
    // Parent of the column's controls.
    QWidget *column() const { return _column; }
    void addToColumn(QWidget *widget);
    // A control whose width follows a third of the window's.
    void addThirdWide(QWidget *widget);
    void addGap(int height);
    // The tonal submit button: 52 high, at least a third of the window wide. A click runs `onSubmit`; a
    // failure it leaves unhandled is logged. The button is enabled while the form is valid and spins while
    // it is loading. Under it, while an upload runs, how much is sent and its "Annuler" button.
    void addSubmitButton(const QString &text, std::function<QCoro::Task<>()> onSubmit);
    // Puts the column in place, drawn from `bloc`'s snapshots by `apply` (the submit button draws itself).
    void setForm(FormValidatorBloc *bloc, FormValidatorBuilder::Apply apply);

    // The failure card for `error` (connection or general), unless the screen is gone.
    void reportFailure(const std::exception_ptr &error);
    // Waits for one of the form's uploads of `fileName`, followed by `transfer` and owned by the
    // application's UploadOwner, with the form loading meanwhile (its button spinning, the upload's progress
    // shown). Gives the reply when it succeeded. While the screen is in front, a failure shows its card, an
    // upload the user stopped while sending shows "Envoi annulé" (the form as it was), and one no longer
    // awaited says its outcome is unknown; each gives nothing. Once the screen has been left or covered,
    // the owner tells the outcome where the user is (`doneText` for a success) and the reply is still
    // given: check UploadOwner::isInFront before going on.
    QCoro::Task<std::optional<QByteArray>> sendForm(QCoro::Task<QByteArray> request, std::shared_ptr<Transfer> transfer,
                                                    QString fileName, QString doneText);

    void resizeEvent(QResizeEvent *event) override;

private:
    void _applyWidths();
    QCoro::Task<> _leaveOnceAllowed();

    QVBoxLayout *_pageLayout;
    QWidget *_column;
    QVBoxLayout *_columnLayout;
    QList<QPointer<QWidget>> _thirdWide;
    FormValidatorBloc *_bloc = nullptr;
    QPointer<LoadingButton> _submit;
    TransferProgressView *_progress = nullptr;
};
