#pragma once

// Creates the registry and puts the process-wide theme holder in it.
void setupLocator();
