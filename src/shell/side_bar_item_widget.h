#pragma once

#include "shell/side_bar_item.h"

#include <QAbstractButton>
#include <QColor>
#include <optional>

// One side-bar entry: icon, gap of 10 and caption on a rounded pill that is tinted grey when selected.
// A click (or Space/Enter) on an unselected entry emits tapped(); on the selected one it does nothing.
class SideBarItemWidget : public QAbstractButton
{
    Q_OBJECT
public:
    SideBarItemWidget(SideBarItem item, int groupIndex, int itemIndex, QWidget *parent = nullptr);

    int groupIndex() const { return _groupIndex; }
    int itemIndex() const { return _itemIndex; }
    bool isSelected() const { return _selected; }
    void setSelected(bool selected);
    // Colour of unselected entries (none: the ambient text colour) and of the selected one.
    void setIconThemes(std::optional<QColor> iconTheme, QColor selectedIconTheme);
    // The colour the icon and caption are drawn in now.
    QColor contentColor() const;

    QSize sizeHint() const override;

Q_SIGNALS:
    void tapped(int groupIndex, int itemIndex);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void _onClicked();
    QFont _labelFont() const;

    SideBarItem _item;
    int _groupIndex;
    int _itemIndex;
    bool _selected = false;
    std::optional<QColor> _iconTheme;
    QColor _selectedIconTheme;
};
