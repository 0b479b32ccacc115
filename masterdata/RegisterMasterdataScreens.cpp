#include "masterdata/RegisterMasterdataScreens.h"

void RegisterMasterdataScreens() {}
