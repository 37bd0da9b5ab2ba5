#pragma once

#include <QString>
#include <QWidget>
#include <optional>

class QLabel;

// The outlined box shared by the text field and the drop-down: a rounded border, an optional leading
// icon and a label that sits inside the box while it is empty and unfocused, and floats onto the top
// border otherwise. `content` (the editing control) fills the rest of the box.
class OutlinedFrame : public QWidget
{
    Q_OBJECT
public:
    OutlinedFrame(const QString &label, QWidget *content, std::optional<char16_t> icon, QWidget *parent = nullptr);

    // Whether the control holds something (text, a selection): the label then floats.
    void setHasContent(bool hasContent);
    void setInError(bool inError);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool _floating() const;
    QRectF _box() const;

    QString _label;
    QWidget *_content;
    QLabel *_icon = nullptr;
    bool _hasContent = false;
    bool _focused = false;
    bool _inError = false;
};
