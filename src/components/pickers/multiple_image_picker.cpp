#include "components/pickers/multiple_image_picker.h"

#include "backend/outcome.h"
#include "components/pickers/image_item.h"
#include "components/tap_area.h"
#include "components/theme.h"
#include "platform/file_dialogs.h"
#include "platform/icons.h"
#include "platform/log.h"
#include "platform/material_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QToolButton>

namespace {

const QColor boxText(0xFF424242); // the box is light grey in both themes

QLabel *centredLine(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, boxText);
    label->setPalette(palette);
    return label;
}

QPushButton *textButton(const QString &text, const QString &objectName, const QColor &color, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    button->setAccessibleName(text);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 8px 12px; }"
                                         "QPushButton:focus { text-decoration: underline; }")
                              .arg(color.name()));
    return button;
}

} // namespace

MultipleImagePicker::MultipleImagePicker(QList<Zfile> initialFiles, QWidget *parent)
    : QWidget(parent),
      _files(std::move(initialFiles)),
      _box(new TapArea({QColor(0xFFEEEEEE), QColor(0xFF9E9E9E), 2, 8}, this)),
      _boxPages(new QStackedLayout(_box)),
      _emptyPage(new QWidget(_box)),
      _listPage(new QScrollArea(_box)),
      _rows(new QWidget),
      _rowsLayout(new QVBoxLayout(_rows)),
      _buttonRow(new QWidget(this)),
      _addButton(
          textButton(QStringLiteral("Ajouter"), QStringLiteral("addFilesButton"), QColor(0xFF2196F3), _buttonRow)),
      _deleteAllButton(textButton(QStringLiteral("Supprimer tous les fichiers"), QStringLiteral("deleteAllFilesButton"),
                                  QColor(FeedbackColors::failure), _buttonRow))
{
    const QString prompt = QStringLiteral("Cliquez pour choisir ou glissez déposez des fichiers");
    _box->setObjectName(QStringLiteral("multipleFilePickerBox"));
    _box->setAccessibleName(prompt);
    _box->setFixedHeight(500);
    _box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(_box, &TapArea::clicked, this, [this] { _pickFiles(); });

    // Empty box: the cloud icon, a gap of 10 and the two lines, centred.
    auto *icon = new QLabel(_emptyPage);
    icon->setPixmap(Icons::pixmap(MaterialIcons::cloudUpload, boxText, 40));
    icon->setAlignment(Qt::AlignCenter);
    auto *emptyLayout = new QVBoxLayout(_emptyPage);
    emptyLayout->addStretch();
    emptyLayout->addWidget(icon);
    emptyLayout->addSpacing(10 - emptyLayout->spacing());
    emptyLayout->addWidget(centredLine(prompt, _emptyPage));
    emptyLayout->addWidget(
        centredLine(QStringLiteral("Types de fichier pris en charge: .xlsx, .xlsm, .xlsb"), _emptyPage));
    emptyLayout->addStretch();

    // Rows of the chosen files; clicks between and on them fall through to the box.
    _listPage->setObjectName(QStringLiteral("multipleFilePickerList"));
    _listPage->setFrameShape(QFrame::NoFrame);
    // The rows' own buttons take the focus; the unnamed area around them is no Tab stop.
    _listPage->setFocusPolicy(Qt::NoFocus);
    _listPage->setWidgetResizable(true);
    _listPage->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    QPalette rowsPalette = _rows->palette();
    rowsPalette.setColor(QPalette::WindowText, boxText);
    _rows->setPalette(rowsPalette);
    _rowsLayout->setContentsMargins(2, 8, 2, 8);
    _rowsLayout->setSpacing(0);
    _rowsLayout->addStretch();
    _listPage->setWidget(_rows);

    _boxPages->addWidget(_emptyPage);
    _boxPages->addWidget(_listPage);

    connect(_addButton, &QPushButton::clicked, this, [this] { _pickFiles(); });
    connect(_deleteAllButton, &QPushButton::clicked, this, &MultipleImagePicker::_deleteAll);
    auto *buttons = new QHBoxLayout(_buttonRow);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(16);
    buttons->addStretch();
    buttons->addWidget(_addButton);
    buttons->addWidget(_deleteAllButton);
    buttons->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_box);
    layout->addWidget(_buttonRow);
    layout->addStretch();

    _redraw();
}

QCoro::Task<> MultipleImagePicker::_pickFiles()
{
    QPointer<MultipleImagePicker> self(this);
    const QStringList extensions{QStringLiteral("xlsx"), QStringLiteral("xlsm"), QStringLiteral("xlsb")};
    const Outcome<QStringList> paths =
        co_await capture(FileDialogs::instance().openFiles(FileKind::Workbooks, extensions));
    if (!paths.ok()) {
        // A dialog that cannot open leaves the list as it was; there is nothing the user could retry here.
        qCWarning(logError).noquote() << "several-files dialog:" << paths.errorText();
        co_return;
    }
    if (!self || paths.value->isEmpty())
        co_return;
    for (const QString &path : *paths.value)
        _files.append(Zfile{path});
    _redraw();
    Q_EMIT filesChanged(_files);
}

void MultipleImagePicker::_onDelete(const Zfile &file)
{
    _files.removeOne(file);
    _redraw();
    Q_EMIT filesChanged(_files);
}

void MultipleImagePicker::_deleteAll()
{
    _files.clear();
    _redraw();
    Q_EMIT filesChanged(_files);
}

void MultipleImagePicker::_redraw()
{
    // Rows are rebuilt from the list: a row only shows its file, so nothing of its own is lost.
    while (_rowsLayout->count() > 1) {
        QLayoutItem *item = _rowsLayout->takeAt(0);
        item->widget()->hide(); // at once, so focus moves on; deleted later, its button may be signalling
        item->widget()->deleteLater();
        delete item;
    }
    // New rows would come last in the Tab order, after whatever follows the picker on its screen: put their
    // buttons where they are shown, after the box and before "Ajouter".
    QWidget *previous = _box;
    for (qsizetype i = 0; i < _files.size(); ++i) {
        auto *row = new ImageItem(_files.at(i), _rows);
        connect(row, &ImageItem::deleteRequested, this, [this, file = _files.at(i)] { _onDelete(file); });
        _rowsLayout->insertWidget(int(i), row);
        row->show();
        setTabOrder(previous, row->deleteButton());
        previous = row->deleteButton();
    }
    _boxPages->setCurrentWidget(_files.isEmpty() ? _emptyPage : _listPage);
    _buttonRow->setVisible(!_files.isEmpty());
}
