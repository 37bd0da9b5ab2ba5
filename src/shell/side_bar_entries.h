#pragma once

#include <QWidget>

// The column of side-bar entries. Assistive technology sees it as a list of page tabs, one per entry,
// the entry of the page shown being the selected tab.
class SideBarEntries : public QWidget
{
    Q_OBJECT
public:
    explicit SideBarEntries(QWidget *parent = nullptr);
};
