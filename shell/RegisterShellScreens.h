#pragma once

// Registers the shell's own screens reached from the menu (common/ScreenRegistry.h) once at start-up.
void RegisterShellScreens();
