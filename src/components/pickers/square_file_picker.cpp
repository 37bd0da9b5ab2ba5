#include "components/pickers/square_file_picker.h"

#include "components/pickers/file_picker_utils.h"
#include "components/theme.h"
#include "platform/icons.h"
#include "platform/log.h"
#include "platform/material_icons.h"

#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int overhang = 10; // how far the round button reaches past the tile's top and right edges
constexpr int closeDiameter = 30;

} // namespace

SquareFilePicker::SquareFilePicker(Options options, QWidget *parent)
    : QWidget(parent),
      _options(std::move(options)),
      _tile(new TapArea(_options.decoration, this)),
      _closeButton(new QToolButton(this))
{
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    setFixedHeight(_options.size.height() + overhang);

    _tile->setObjectName(QStringLiteral("squareFilePickerTile"));
    _tile->setToolTip(_options.dialogTitle);
    _tile->setAccessibleName(_options.dialogTitle);
    auto *tileLayout = new QVBoxLayout(_tile);
    tileLayout->setContentsMargins(0, 0, 0, 0);
    connect(_tile, &TapArea::clicked, this, [this] { _handleFilePicker(); });

    _closeButton->setObjectName(QStringLiteral("squareFilePickerRemove"));
    _closeButton->setToolTip(QStringLiteral("Retirer le fichier"));
    _closeButton->setAccessibleName(QStringLiteral("Retirer le fichier"));
    _closeButton->setIcon(Icons::icon(MaterialIcons::close, Qt::white, 18));
    _closeButton->setIconSize(QSize(18, 18));
    _closeButton->setFixedSize(closeDiameter, closeDiameter);
    _closeButton->setCursor(Qt::PointingHandCursor);
    _closeButton->setStyleSheet(QStringLiteral("QToolButton { background: #333333; border: none; border-radius: %1px; }"
                                               "QToolButton:focus { border: 2px solid %2; }")
                                    .arg(closeDiameter / 2)
                                    .arg(Theme::current().primary.name()));
    connect(_closeButton, &QToolButton::clicked, this, &SquareFilePicker::_deleteCurrentFile);

    _redraw();
}

QSize SquareFilePicker::sizeHint() const
{
    return _options.size + QSize(overhang, overhang);
}

void SquareFilePicker::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The tile keeps its height; a screen may give it less width than asked for.
    _tile->setGeometry(0, overhang, width() - overhang, _options.size.height());
    _closeButton->move(width() - closeDiameter, 0);
}

QCoro::Task<> SquareFilePicker::_handleFilePicker()
{
    QPointer<SquareFilePicker> self(this);
    std::optional<QString> path;
    try {
        path = co_await FileDialogs::instance().openFile(_options.fileKind, _options.dialogTitle, _options.filter);
    } catch (const std::exception &error) {
        // The held file and the screen's form stay as they were.
        qCWarning(logError) << "one-file dialog:" << error.what();
        co_return;
    }
    if (!self || !path)
        co_return;
    _file = path;
    _redraw();
    Q_EMIT fileChanged(_file);
}

void SquareFilePicker::_deleteCurrentFile()
{
    _file.reset();
    _redraw();
    _tile->setFocus(); // the button goes away; the keyboard stays on the picker
    Q_EMIT fileChanged(_file);
}

void SquareFilePicker::_redraw()
{
    if (_content) {
        _content->hide();
        _content->deleteLater();
    }
    _content = _file ? _options.preview(*_file) : _options.placeholder();
    _content->setAttribute(Qt::WA_TransparentForMouseEvents); // taps go to the tile
    _tile->layout()->addWidget(_content);
    _content->show(); // now, not on the layout's next turn: no frame without content
    _tile->setAccessibleDescription(_file ? FilePickerUtils::getFileName(*_file) : QString());
    _closeButton->setVisible(_file.has_value());
    _closeButton->raise();
}
