#pragma once

#include <QAccessibleWidget>

class Navigator;

// To assistive technology a navigator holds only what it shows: the page on top and whatever covers it
// without hiding it (dialogs, a card, a message bar). The pages beneath stay alive for the way back but are
// not walked, so a screen reader's walk of the window costs the same however many pages lie underneath.
class NavigatorAccessible : public QAccessibleWidget
{
public:
    explicit NavigatorAccessible(Navigator *navigator);

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;

    // Installed once per process.
    static void install();

private:
    QList<QWidget *> _shown() const;
};
