#pragma once

#include "shell/side_bar_changed_data.h"
#include "shell/side_bar_item.h"

#include <QColor>
#include <QList>
#include <QWidget>
#include <optional>

class SideBarBottomWidget;
class SideBarItemWidget;

// The column on the left of the main page: header, the entries of every group (scrolling when they do
// not fit) and the user card at the foot. It never changes its selection by itself: the owner tells it
// which entry is selected and reacts to tapped().
class SideBar : public QWidget
{
    Q_OBJECT
public:
    static constexpr int fixedWidth = 220;

    SideBar(QWidget *header, const QList<SideBarGroup> &groups, QWidget *parent = nullptr);

    void setSelection(const SideBarChangedData &selection);
    SideBarChangedData selection() const { return _selection; }
    // Colour of unselected entries (none: the ambient text colour) and of the selected one.
    void setIconThemes(std::optional<QColor> iconTheme, QColor selectedIconTheme);

    QList<SideBarItemWidget *> items() const { return _items; }
    SideBarBottomWidget *bottomWidget() const { return _bottom; }

Q_SIGNALS:
    // onTap: an unselected entry was clicked.
    void tapped(int groupIndex, int itemIndex);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<SideBarItemWidget *> _items;
    SideBarBottomWidget *_bottom;
    SideBarChangedData _selection;
};
