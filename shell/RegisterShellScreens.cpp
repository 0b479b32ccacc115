#include "shell/RegisterShellScreens.h"

void RegisterShellScreens() {}
