#pragma once

class QAccessibleInterface;
class QObject;
class QString;

// How assistive technology sees a MyTableBase: a table of its rows' cells under the column titles, and, as its last
// child, the control of the titles where the keyboard sorts (MyTable). Qt's own table interface leaves that control
// out of the tree, so a tool that walks the tree from the application found nothing focused while it had the
// keyboard. Cells are numbered as Qt numbers them (the view's own events use it); the table's current cell is the
// focused one, as with Qt's. Nothing for any other class.
QAccessibleInterface *myTableAccessible(const QString &className, QObject *object);
