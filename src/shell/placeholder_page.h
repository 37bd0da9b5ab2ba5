#pragma once

#include <QWidget>

// Stands in for a workflow screen that is not built yet: its title on the page background.
class PlaceholderPage : public QWidget
{
    Q_OBJECT
public:
    explicit PlaceholderPage(const QString &title, QWidget *parent = nullptr);
};
