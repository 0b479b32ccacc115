#pragma once

// Registers this folder's screens (common/ScreenRegistry.h) and the member entry dialog once at
// start-up.
void RegisterMemberScreens();
