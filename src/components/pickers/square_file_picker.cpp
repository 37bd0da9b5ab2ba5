#include "components/pickers/square_file_picker.h"

#include "backend/outcome.h"
#include "components/icon_button.h"
#include "components/pickers/file_picker_utils.h"
#include "components/theme.h"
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
      _closeButton(makeIconButton({.glyph = MaterialIcons::close,
                                   .color = Qt::white,
                                   .text = QStringLiteral("Retirer le fichier"),
                                   .iconSize = 18,
                                   .side = closeDiameter},
                                  this))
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
    // A dark disc rather than a flat button, so it shows over the tile's corner.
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
    const Outcome<std::optional<QString>> path =
        co_await capture(FileDialogs::instance().openFile(_options.dialogTitle, _options.filter));
    if (!path.ok()) {
        // The held file and the screen's form stay as they were.
        qCWarning(logError).noquote() << "one-file dialog:" << path.errorText();
        co_return;
    }
    if (!self || !*path.value)
        co_return;
    _file = *path.value;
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
