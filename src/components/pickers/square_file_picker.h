#pragma once

#include "components/tap_area.h"
#include "platform/file_dialogs.h"

#include <QCoroTask>
#include <QWidget>
#include <functional>
#include <optional>

class QToolButton;

// A tile that holds one file. A tap opens the one-file dialog and holds the chosen file (replacing any
// earlier one); the round button over the top-right corner lets go of it. Every change is reported
// with fileChanged: the path after a pick, nothing after a removal.
class SquareFilePicker : public QWidget
{
    Q_OBJECT
public:
    struct Options
    {
        QSize size;                             // the tile's; the round button reaches 10 beyond its top and right
        QString dialogTitle;                    // also the tile's tooltip and accessible name
        FileTypeFilter filter;                  // the only file type the dialog offers
        std::function<QWidget *()> placeholder; // shown while no file is held
        std::function<QWidget *(const QString &path)> preview; // the view of the held file
        BoxDecoration decoration;
        FileKind fileKind = FileKind::Workbooks; // whose folder the dialog opens in
    };

    explicit SquareFilePicker(Options options, QWidget *parent = nullptr);

    const std::optional<QString> &file() const { return _file; }
    QSize sizeHint() const override;

Q_SIGNALS:
    void fileChanged(const std::optional<QString> &path);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QCoro::Task<> _handleFilePicker();
    void _deleteCurrentFile();
    // Shows the placeholder or the held file's preview, and the round button with a file only.
    void _redraw();

    Options _options;
    std::optional<QString> _file;
    TapArea *_tile;
    QWidget *_content = nullptr;
    QToolButton *_closeButton;
};
