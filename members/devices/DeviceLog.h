#pragma once
#include <QString>

class QWidget;

// The member screen's device memo: a plain or rich text box, written to only while it is
// switched visible (it may sit on a screen that is not shown yet).
bool DeviceLogVisible(const QWidget *memo);
void DeviceLogAdd(QWidget *memo, const QString &line);
