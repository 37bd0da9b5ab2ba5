#pragma once

#include <QString>

class QAccessibleInterface;
class QObject;

// The accessibility factory of the side bar: the entries' column as a page tab list, each entry as a page
// tab that is selected (and checked) while its page is shown, named as the current page then ("Facturation,
// page actuelle"), and that can be pressed. Nothing for any other class.
QAccessibleInterface *sideBarAccessible(const QString &className, QObject *object);
