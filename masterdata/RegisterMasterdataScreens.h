#pragma once

// Registers this folder's screens and desk dialogs (common/ScreenRegistry.h, deskDialogs()) once
// at start-up.
void RegisterMasterdataScreens();
