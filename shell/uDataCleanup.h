#pragma once

class QWidget;

// The "자료관리" clean-up commands as the main window runs them: the period dialog or the
// question, the work (one transaction), the refresh of the table the screens show.
void menuClearPeriod(int period, QWidget *owner); // a DataCleanup::Period
void menuClearMembers(int kind, QWidget *owner);  // a DataCleanup::Members
void RunTelephoneReformat(QWidget *owner);
