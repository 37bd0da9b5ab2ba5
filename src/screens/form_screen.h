#pragma once

#include "components/form/form_validator_builder.h"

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
// submit button at least that) and centred on each other.
class FormScreen : public QWidget
{
    Q_OBJECT
public:
    explicit FormScreen(const QString &title, QWidget *parent = nullptr);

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
    // Waits for one of the form's uploads, followed by `transfer`, with the form loading meanwhile (its
    // button spinning, the upload's progress shown). Gives the reply when it succeeded; a failure shows its
    // card and gives nothing; an upload the user stopped shows "Envoi annulé" and gives nothing, the form
    // as it was. The screen may be gone by then.
    QCoro::Task<std::optional<QByteArray>> sendForm(QCoro::Task<QByteArray> request,
                                                    std::shared_ptr<Transfer> transfer);

    void resizeEvent(QResizeEvent *event) override;

private:
    void _applyWidths();

    QVBoxLayout *_pageLayout;
    QWidget *_column;
    QVBoxLayout *_columnLayout;
    QList<QPointer<QWidget>> _thirdWide;
    FormValidatorBloc *_bloc = nullptr;
    QPointer<LoadingButton> _submit;
    TransferProgressView *_progress = nullptr;
};
