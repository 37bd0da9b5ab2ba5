/*
 * Configures the square file picker for Excel workbooks. While it is empty it shows a blue
 * document icon; once a file is held it shows a preview built from the path, with a workbook
 * image, the file name and the file size.
 */
#include "components/pickers/document_picker.h"

#include "components/elided_label.h"
#include "components/pickers/file_picker_utils.h"
#include "platform/assets.h"
#include "platform/icons.h"
#include "platform/material_icons.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

// One blue serves the placeholder icon, the tile's decoration and that decoration's translucent
// fill.
const QColor blue(0xFF2196F3);

QWidget *placeholder()
{
    auto *icon = new QLabel;
    icon->setPixmap(Icons::pixmap(MaterialIcons::description, blue, 40));
    icon->setAlignment(Qt::AlignCenter);
    return icon;
}

// Only the pixel size changes; every other font property comes from the label's own font.
ElidedLabel *sizedLine(const QString &text, int pixelSize)
{
    auto *label = new ElidedLabel(text);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    label->setFont(font);
    return label;
}

} // namespace

// The decoration's fill is the same blue at 0.12 alpha, so it stays a faint tint of the border
// colour.
DocumentPicker::DocumentPicker(QWidget *parent)
    : SquareFilePicker(
        {QSize(100, 200),
         QStringLiteral("Selectionner un document"),
         {QStringLiteral("Document"), {QStringLiteral("*.xlsx"), QStringLiteral("*.xlsm"), QStringLiteral("*.xlsb")}},
         placeholder,
         _builder,
         {QColor::fromRgbF(blue.redF(), blue.greenF(), blue.blueF(), 0.12), blue, 1, 6}},
        parent)
{
    setObjectName(QStringLiteral("documentPicker"));
}

QWidget *DocumentPicker::_builder(const QString &path)
{
    auto *preview = new QWidget;
    auto *image = new QLabel(preview);
    image->setPixmap(Assets::scaledToFit(QStringLiteral("assets/excel_img.png"), QSize(36, 36)));
    image->setAlignment(Qt::AlignCenter);

    // The name is 12 pixels and the size line below it is 10.
    auto *name = sizedLine(FilePickerUtils::getFileName(path), 12);
    name->setObjectName(QStringLiteral("documentPickerName"));
    name->setParent(preview);
    // A file moved or removed since it was chosen has no size to show.
    auto *size = sizedLine(FilePickerUtils::getFileSize(path).value_or(QStringLiteral("Fichier introuvable")), 10);
    size->setObjectName(QStringLiteral("documentPickerSize"));
    size->setParent(preview);

    auto *layout = new QVBoxLayout(preview);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(2);
    // Pinned to the top; the stretch after it pushes the name and size lines to the tile's bottom
    // edge.
    layout->addWidget(image, 0, Qt::AlignHCenter | Qt::AlignTop);
    layout->addStretch();
    layout->addWidget(name);
    layout->addWidget(size);
    return preview;
}
