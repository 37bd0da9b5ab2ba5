#pragma once

class QWidget;

// To screen readers, a navigator's page is a pane named after the page (its title): Orca says that name when
// the focus enters the page from elsewhere, before the control it lands on. Installed once per process.
void installPageAccessible();

// `page` has just become a navigator's child: an interface made while it was being built, before it was a
// page, is dropped, so that the next one asked for is the page's.
void pageAccessibleAdopted(QWidget *page);
