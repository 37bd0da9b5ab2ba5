/*
 * Registers one shared ThemeSwitcherBloc instance in the locator.
 */
#include "shell/setup_locator.h"

#include "backend/unique_instance.h"
#include "shell/theme_switcher_bloc.h"

void setupLocator()
{
    locator().registerInstance<ThemeSwitcherBloc>(std::make_shared<ThemeSwitcherBloc>());
}
