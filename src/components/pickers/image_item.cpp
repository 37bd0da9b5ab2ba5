/*
 * Builds one row for a file: a 24-pixel workbook image, the file's name elided to fit in a
 * 16-pixel font, and a close button. The row removes nothing itself. A click on the button is only
 * re-emitted as deleteRequested, and the listener decides what removal means.
 */
#include "components/pickers/image_item.h"

#include "components/elided_label.h"
#include "components/icon_button.h"
#include "platform/assets.h"
#include "platform/material_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

ImageItem::ImageItem(Zfile file, QWidget *parent)
    : QWidget(parent),
      _file(std::move(file)),
      _deleteButton(makeIconButton({.glyph = MaterialIcons::close,
                                    .color = palette().color(QPalette::WindowText),
                                    .text = QStringLiteral("Supprimer")},
                                   this))
{
    setObjectName(QStringLiteral("imageItem"));
    // Margins add no vertical space, so this minimum sets the row's height.
    setMinimumHeight(56);

    auto *image = new QLabel(this);
    image->setPixmap(Assets::scaledToFit(QStringLiteral("assets/excel_img.png"), QSize(24, 24)));
    image->setFixedSize(24, 24);

    auto *title = new ElidedLabel(_file.name(), this);
    title->setObjectName(QStringLiteral("imageItemTitle"));
    QFont titleFont = title->font();
    titleFont.setPixelSize(16);
    title->setFont(titleFont);

    _deleteButton->setObjectName(QStringLiteral("imageItemDelete"));
    // Named after its file: a list of several rows has several of these buttons.
    _deleteButton->setAccessibleName(QStringLiteral("Supprimer ") + _file.name());
    connect(_deleteButton, &QToolButton::clicked, this, &ImageItem::deleteRequested);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 0, 8, 0);
    layout->setSpacing(16);
    layout->addWidget(image);
    // Stretch 1 gives the title all spare width, so the image and the button keep their own sizes.
    layout->addWidget(title, 1);
    layout->addWidget(_deleteButton);
}
