#pragma once
#include <QObject>
#include <QString>

// Where the card reader and the caller ID write what they read (the member screen's memo): a
// device writes only while it is switched visible, which it may be on a screen not shown yet.
class DeviceLog : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    virtual bool visible() const = 0;
    virtual void add(const QString &line) = 0;
};
