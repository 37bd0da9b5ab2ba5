#pragma once

#include <QString>
#include <QWidget>
#include <optional>

class QLabel;
class QPushButton;

// Every member has an initialiser, so a designated initialiser may leave any of them out.
// What an error or empty-state view shows, top to bottom.
// Every member has an initializer, so that designated initializers may name only some of them.
struct ErrorScreenContent
{
    QString image{};      // packaged asset path, e.g. "assets/error.png"
    int imageWidth = 192; // logical pixels; the height follows the picture's proportions
    QString title{};
    std::optional<int> titleSize{}; // the title's own font size, else the title style's 20
    std::optional<QString> description{};
    QPushButton *action = nullptr; // taken over by the view
};

// The block that replaces a screen's content when its load fails or yields nothing: illustration, title,
// optional description and optional action, centred in whatever area the parent gives.
class ErrorScreenBase : public QWidget
{
    Q_OBJECT
public:
    explicit ErrorScreenBase(ErrorScreenContent content, QWidget *parent = nullptr);

protected:
    void changeEvent(QEvent *event) override;

private:
    void _applyColors();

    QLabel *_title;
    QLabel *_description = nullptr;
};
