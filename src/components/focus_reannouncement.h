#pragma once

class QWidget;

// Has screen readers say the focused `widget` again, as if the focus had just come to it: after a change of
// what it says (its name, its value) while it keeps the focus. Qt 6.4's bridge sends name and description
// changes with the object where the new text should be, so Orca 43 has nothing to say for them, and it says
// nothing on a new focus event for the object it is on already. Its interface is dropped, so the next one is a
// new object to them, and the focus is reported on it. Nothing happens to a widget without the focus.
void reannounceFocused(QWidget *widget);

class QAbstractItemView;

// Has screen readers say the current item of `view` (a table's cell, a list's entry), told as the focused object
// when the view has the focus and a current item; nothing otherwise.
void reportCurrentItem(QAbstractItemView *view);

// The same on the next turn of the event loop, after the focus event of the view itself: Qt reports an item's focus
// only when the current item changes, so a view that takes the focus on an item already current, or that opens on
// it, was said without it.
void announceCurrentItem(QAbstractItemView *view);
