#include "components/form/custom_dropdown_menu.h"

#include "components/focus_reannouncement.h"
#include "components/form/outlined_frame.h"
#include "components/theme.h"
#include "platform/icons.h"
#include "platform/material_icons.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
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

    bool isPopupShown() const { return _popupShown; }

    void showPopup() override
    {
        _popupShown = true;
        _announceExpanded();
        QComboBox::showPopup();
        // The list opens on the chosen entry, or on the first when none is chosen yet, so that Enter takes the
        // entry that is highlighted; a screen reader says it as the list opens, not only once an arrow moves.
        QAbstractItemView *list = view();
        if (!list->currentIndex().isValid() && count() > 0)
            list->setCurrentIndex(model()->index(0, modelColumn(), rootModelIndex()));
        announceCurrentItem(list);
    }

    void hidePopup() override
    {
        QComboBox::hidePopup();
        _popupShown = false;
        _announceExpanded();
    }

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

private:
    void _announceExpanded()
    {
        QAccessible::State changed;
        changed.expanded = true;
        QAccessibleStateChangeEvent event(this, changed);
        QAccessible::updateAccessibility(&event);
    }

    bool _popupShown = false;
};

// Qt 6.4 names a combo box by its current text on Linux and leaves its label to a relation, which the painted
// label of the frame cannot give: "Selectionner un noeud combo box" became "GGSN combo box" once a node was
// chosen. Here the name stays the label and the chosen text is the value, read as a screen reader reads the
// text a combo box shows.
class DropdownAccessible : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit DropdownAccessible(BorderlessComboBox *comboBox) : QAccessibleWidget(comboBox, QAccessible::ComboBox) { }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return _shown();
        return QAccessibleWidget::text(t);
    }

    // The open list is the drop-down's child, as Qt's own combo box has it: what has the keyboard while the list is
    // open is then found from the drop-down by tools that walk the tree.
    int childCount() const override { return 1; }

    QAccessibleInterface *child(int index) const override
    {
        return index == 0 ? QAccessible::queryAccessibleInterface(_comboBox()->view()) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child && child->object() == _comboBox()->view() ? 0 : -1;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.expandable = true;
        state.expanded = _comboBox()->isPopupShown();
        state.hasPopup = true;
        return state;
    }

    QStringList actionNames() const override
    {
        return QStringList{showMenuAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &actionName) override
    {
        if (actionName == showMenuAction() || actionName == pressAction())
            _comboBox()->showPopup();
        else
            QAccessibleWidget::doAction(actionName);
    }

    // The shown text, read only.
    void selection(int, int *startOffset, int *endOffset) const override { *startOffset = *endOffset = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override { }
    void removeSelection(int) override { }
    void setSelection(int, int, int) override { }
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override { }
    QString text(int startOffset, int endOffset) const override
    {
        return _shown().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(_shown().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint &) const override { return -1; }
    void scrollToSubstring(int, int) override { }
    QString attributes(int offset, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = offset;
        return {};
    }

private:
    BorderlessComboBox *_comboBox() const { return static_cast<BorderlessComboBox *>(widget()); }
    QString _shown() const { return _comboBox()->currentText(); }
};

QAccessibleInterface *dropdownAccessible(const QString &, QObject *object)
{
    if (auto *comboBox = dynamic_cast<BorderlessComboBox *>(object))
        return new DropdownAccessible(comboBox);
    return nullptr;
}

} // namespace

CustomDropdownMenu::CustomDropdownMenu(QStringList items, ChangeCallback onChanged, QWidget *parent)
    : QWidget(parent), _items(std::move(items)), _onChanged(std::move(onChanged)), _comboBox(nullptr)
{
    // Installed before the first drop-down's combo box exists, so that it is asked for that box's interface.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(&dropdownAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled)
    _comboBox = new BorderlessComboBox;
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
    // A node chosen with the arrows on the closed drop-down is said at once, with the drop-down's name.
    connect(_comboBox, &QComboBox::currentIndexChanged, this, [this] {
        if (!static_cast<BorderlessComboBox *>(_comboBox)->isPopupShown())
            reannounceFocused(_comboBox);
    });
}

void CustomDropdownMenu::_onActivated(int index)
{
    if (index < 0 || index >= _items.size())
        return;
    _frame->setHasContent(true);
    if (_onChanged)
        _onChanged(_items.at(index));
}
