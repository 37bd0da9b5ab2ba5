#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

// How much of a long transfer has gone out or come in: "12,4 Mo sur 48,0 Mo" over a bar that screen
// readers take for a progress bar with its value, and, when the transfer can be stopped, an "Annuler"
// button. Until the length is known the bar is busy and the line empty. Once a stoppable transfer (an
// upload) is all sent, the line says it waits for the backend and the button becomes "Ne plus attendre".
class TransferProgressView : public QWidget
{
    Q_OBJECT
public:
    // `name`: what the bar is called for screen readers ("Envoi du fichier").
    TransferProgressView(const QString &name, bool cancellable, QWidget *parent = nullptr);

    // `total` <= 0 while the length is not known.
    void setProgress(qint64 done, qint64 total);
    // Back to "nothing known yet".
    void reset();
    QString text() const;

Q_SIGNALS:
    void cancelRequested();

private:
    void _setCancelText(const QString &text);

    QLabel *_text;
    QProgressBar *_bar;
    QPushButton *_cancel = nullptr;
};

// "12,4 Mo sur 48,0 Mo": megabytes of 1,000,000 bytes, one decimal, French number format.
QString transferredText(qint64 done, qint64 total);
