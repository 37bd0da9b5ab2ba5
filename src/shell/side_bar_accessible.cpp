/*
 * Supplies accessibility interfaces for the side bar, chosen by class name. The entry interface
 * keeps no state of its own: it reads the widget's selected flag each time it is asked. A press
 * from assistive technology goes through the button's click, which follows the same path to tapped
 * as a mouse click.
 */
#include "shell/side_bar_accessible.h"

#include "shell/side_bar_entries.h"
#include "shell/side_bar_item_widget.h"

#include <QAccessibleWidget>

namespace {

class SideBarItemAccessible : public QAccessibleWidget
{
public:
    explicit SideBarItemAccessible(SideBarItemWidget *item) : QAccessibleWidget(item, QAccessible::PageTab) { }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        const bool selected = _item()->isSelected();
        // The selected state is mirrored into checked, and both states are always marked as
        // possible.
        state.selectable = true;
        state.selected = selected;
        state.checkable = true;
        state.checked = selected;
        return state;
    }

    // Orca 43 speaks neither the selected nor the checked state of a page tab, nor its description on arrival:
    // the entry of the page shown says so in its name, which is always said.
    QString text(QAccessible::Text t) const override
    {
        // Only the name gets the suffix; every other text passes through unchanged.
        if (t == QAccessible::Name && _item()->isSelected())
            return QAccessibleWidget::text(t) + QStringLiteral(", page actuelle");
        return QAccessibleWidget::text(t);
    }

    // The press action is listed first, ahead of the base widget's own actions.
    QStringList actionNames() const override { return QStringList{pressAction()} + QAccessibleWidget::actionNames(); }

    void doAction(const QString &actionName) override
    {
        // Any other action falls back to the base interface.
        if (actionName == pressAction())
            _item()->click();
        else
            QAccessibleWidget::doAction(actionName);
    }

private:
    SideBarItemWidget *_item() const { return static_cast<SideBarItemWidget *>(widget()); }
};

} // namespace

QAccessibleInterface *sideBarAccessible(const QString &className, QObject *object)
{
    // The static casts rely on the class name matching the object's real class.
    if (className == QLatin1String("SideBarItemWidget"))
        return new SideBarItemAccessible(static_cast<SideBarItemWidget *>(object));
    if (className == QLatin1String("SideBarEntries"))
        return new QAccessibleWidget(static_cast<SideBarEntries *>(object), QAccessible::PageTabList);
    // Returning nullptr leaves every other class to the remaining installed factories.
    return nullptr;
}
