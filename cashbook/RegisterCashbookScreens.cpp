#include "cashbook/RegisterCashbookScreens.h"

void RegisterCashbookScreens() {}
