#include "components/form/custom_dropdown_menu.h"

#include "components/form/outlined_frame.h"
#include "components/theme.h"
#include "platform/icons.h"
#include "platform/material_icons.h"

#include <QComboBox>
#include <QPainter>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

const QString dropdownLabel = QStringLiteral("Selectionner un noeud");

// The selected text and an arrow, on the frame's background: the frame draws border and label.
class BorderlessComboBox : public QComboBox
{
public:
    using QComboBox::QComboBox;

protected:
    // Closed, it leaves the wheel to the page: a wheel turned to scroll the page must not choose another item
    // on its way over the field.
    void wheelEvent(QWheelEvent *event) override { event->ignore(); }

    void paintEvent(QPaintEvent *) override
    {
        const Theme &theme = Theme::current();
        QPainter painter(this);
        constexpr int arrowSize = 24;
        const QRect arrow(width() - arrowSize, (height() - arrowSize) / 2, arrowSize, arrowSize);
        painter.setPen(isEnabled() ? theme.onSurface : theme.onSurfaceVariant);
        painter.drawText(rect().adjusted(2, 0, -arrowSize - 4, 0), Qt::AlignLeft | Qt::AlignVCenter,
                         fontMetrics().elidedText(currentText(), Qt::ElideRight, width() - arrowSize - 6));
        painter.setFont(Icons::font(arrowSize));
        painter.setPen(theme.onSurfaceVariant);
        painter.drawText(arrow, Qt::AlignCenter, QString(QChar(MaterialIcons::arrowDropDown)));
    }
};

} // namespace

CustomDropdownMenu::CustomDropdownMenu(QStringList items, ChangeCallback onChanged, QWidget *parent)
    : QWidget(parent), _items(std::move(items)), _onChanged(std::move(onChanged)), _comboBox(new BorderlessComboBox)
{
    _comboBox->setObjectName(QStringLiteral("input"));
    _comboBox->setAccessibleName(dropdownLabel);
    _comboBox->setFocusPolicy(Qt::StrongFocus);
    QFont font = _comboBox->font();
    font.setPixelSize(16);
    _comboBox->setFont(font);
    _comboBox->addItems(_items);
    _comboBox->setCurrentIndex(-1);

    _frame = new OutlinedFrame(dropdownLabel, _comboBox, std::nullopt, this);
    setFocusProxy(_comboBox);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_frame);

    connect(_comboBox, &QComboBox::activated, this, &CustomDropdownMenu::_onActivated);
}

void CustomDropdownMenu::_onActivated(int index)
{
    if (index < 0 || index >= _items.size())
        return;
    _frame->setHasContent(true);
    if (_onChanged)
        _onChanged(_items.at(index));
}
