#include "frontdesk/RegisterFrontdeskScreens.h"

void RegisterFrontdeskScreens() {}
