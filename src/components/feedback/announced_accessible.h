#pragma once

// What shows up without taking the focus (a notification card, a message bar, an error or empty-state view)
// is a notification to assistive technologies: a screen reader reads a notification's name and description
// (or the texts inside it) as soon as it shows, wherever the focus is. Installs that role once per process;
// each of these widgets calls it when made.
void installAnnouncedAccessible();
