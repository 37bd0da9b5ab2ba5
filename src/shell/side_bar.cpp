/*
 * Builds the side bar as an optional header, a scrolling column of entry widgets and the user
 * card, and re-emits each entry's tapped signal unchanged. Entries are created group by group and
 * keep their group and item indexes. They are stored in _items in that order, and setSelection and
 * setIconThemes walk that list. The bar itself paints only its right-hand border line.
 */
#include "shell/side_bar.h"

#include "components/theme.h"
#include "shell/side_bar_bottom_widget.h"
#include "shell/side_bar_entries.h"
#include "shell/side_bar_item_widget.h"

#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

SideBar::SideBar(QWidget *header, const QList<SideBarGroup> &groups, QWidget *parent)
    : QWidget(parent), _bottom(new SideBarBottomWidget)
{
    setObjectName(QStringLiteral("sideBar"));
    setFixedWidth(fixedWidth);

    auto *entries = new SideBarEntries;
    auto *entriesLayout = new QVBoxLayout(entries);
    entriesLayout->setContentsMargins(0, 0, 0, 0);
    entriesLayout->setSpacing(4);
    // Indexes are narrowed to int. With groups of three and two entries, the widgets carry (0,0),
    // (0,1), (0,2), (1,0) and (1,1).
    for (qsizetype group = 0; group < groups.size(); ++group) {
        const QList<SideBarItem> &items = groups.at(group).items;
        for (qsizetype item = 0; item < items.size(); ++item) {
            auto *entry = new SideBarItemWidget(items.at(item), int(group), int(item), entries);
            // This is a signal-to-signal connection, so the bar re-emits tapped with the entry's
            // own indexes.
            connect(entry, &SideBarItemWidget::tapped, this, &SideBar::tapped);
            entriesLayout->addWidget(entry);
            _items.append(entry);
        }
    }
    // The stretch keeps the entries packed at the top when the column is taller than they need.
    entriesLayout->addStretch(1);

    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("sideBarScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The entries take the focus one by one; the area around them is no Tab stop of its own.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The entries follow the area's width, and with horizontal scrolling off, long captions are
    // elided by each entry instead.
    scroll->setWidgetResizable(true);
    scroll->setWidget(entries);
    // The viewport and the entries stay unfilled, so the side bar's own background shows through.
    scroll->viewport()->setAutoFillBackground(false);
    entries->setAutoFillBackground(false);

    auto *layout = new QVBoxLayout(this);
    // One pixel on the right is the border.
    layout->setContentsMargins(8, 0, 9, 8);
    layout->setSpacing(8);
    // A null header is allowed and is simply left out.
    if (header)
        layout->addWidget(header);
    layout->addWidget(scroll, 1);
    layout->addWidget(_bottom);
}

void SideBar::setSelection(const SideBarChangedData &selection)
{
    _selection = selection;
    // An entry is selected only when both optional indexes equal its own. An empty selection
    // matches no entry, so every entry is cleared.
    for (SideBarItemWidget *item : std::as_const(_items))
        item->setSelected(selection.groupIndex == item->groupIndex() && selection.itemIndex == item->itemIndex());
}

void SideBar::setIconThemes(std::optional<QColor> iconTheme, QColor selectedIconTheme)
{
    for (SideBarItemWidget *item : std::as_const(_items))
        item->setIconThemes(iconTheme, selectedIconTheme);
}

void SideBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const bool light = Theme::current().mode == ThemeMode::Light;
    // Fills the one-pixel column at rect().right(), inside the 9-pixel right margin, with a colour
    // picked by the theme mode.
    painter.fillRect(QRect(rect().right(), 0, 1, rect().height()), QColor::fromRgba(light ? 0x1F000000 : 0x1FFFFFFF));
}
