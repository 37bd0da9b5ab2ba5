#pragma once

#include "platform/countdown.h"

#include <QFrame>
#include <functional>
#include <optional>

class QPushButton;

// The button of a message bar: its text and what it does. Pressing it also closes the bar.
struct MessageBarAction
{
    QString label;
    std::function<void()> onPressed;
};

// The transient message at the bottom of the screen area: a line of text and an optional action,
// closing by itself after 4 seconds. It lies across the bottom of the navigator that holds the calling
// page, so it stays in view when the screen moves on to another route right after showing it.
class MessageBar : public QFrame
{
    Q_OBJECT
public:
    static constexpr int durationMs = 4000;

    // The bar shown now, if any.
    static MessageBar *current();

    QString text() const;
    // Null without action.
    QPushButton *actionButton() const { return _actionButton; }
    void dismiss();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend MessageBar *showMessageBar(QWidget *context, const QString &text, std::optional<MessageBarAction> action);
    MessageBar(QWidget *host, const QString &text, std::optional<MessageBarAction> action);
    void _place();

    QWidget *_host;
    QPushButton *_actionButton = nullptr;
    std::function<void()> _onAction;
    Countdown _countdown{std::chrono::milliseconds(durationMs)};
};

// Shows `text` (and `action`) in a message bar for `context`'s screen, replacing any bar shown.
MessageBar *showMessageBar(QWidget *context, const QString &text,
                           std::optional<MessageBarAction> action = std::nullopt);
// "Votre fichier a bien été enregistré", with "Ouvrir le fichier" opening `path` in its default application.
MessageBar *showFileSavedBar(QWidget *context, const QString &path);
