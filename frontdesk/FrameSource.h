#pragma once
#include <QImage>
#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>

// Where the photo capture gets its pictures: the video input devices of the computer, one of
// them running at a time. The program uses the cameras; tests put in a source of their own.
class FrameSource : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    // The devices' names; a device is named by its index in this list.
    virtual QStringList deviceNames() const = 0;
    // Starts the device with that index (stopping any other); an index outside the list starts
    // nothing.
    virtual void open(int index) = 0;
    virtual void close() = 0;
    // A copy of the latest frame; null when none arrived.
    virtual QImage latestFrame() const = 0;

signals:
    // Raised on the user-interface thread.
    void frameArrived();
    void deviceLost();
};

// Makes the source each capture dialog uses; unset, the computer's cameras.
using FrameSourceFactory = std::function<std::unique_ptr<FrameSource>()>;
void SetFrameSourceFactory(FrameSourceFactory factory);
std::unique_ptr<FrameSource> CreateFrameSource();
