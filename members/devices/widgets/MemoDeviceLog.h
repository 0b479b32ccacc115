#pragma once
#include "members/devices/DeviceLog.h"

class QWidget;

// The device log on a plain or rich text box; a child of the box, so it goes with it.
class MemoDeviceLog : public DeviceLog
{
    Q_OBJECT
public:
    explicit MemoDeviceLog(QWidget *memo);
    bool visible() const override;
    void add(const QString &line) override;

private:
    QWidget *m_memo;
};
