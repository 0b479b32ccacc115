#pragma once
#include <QString>

// True unless the program's last activated window that is still shown has the object name
// formName (case ignored). It keeps its answer while another program has the desktop, so card
// swipes reach the member screen then too. Screens set their object name to their form name
// ("FrmCustomer"). Tracking starts with the application object; calling this is harmless.
bool IsNotActiveForm(const QString &formName);
void InstallActiveFormTracker();
