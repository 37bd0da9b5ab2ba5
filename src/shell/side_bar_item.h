#pragma once

#include <QList>
#include <QString>

// One entry of the side bar: a Material Icons glyph and its caption.
struct SideBarItem
{
    char16_t icon = 0;
    QString label;
};

// Entries shown one under the other, without a heading.
struct SideBarGroup
{
    QList<SideBarItem> items;
};
