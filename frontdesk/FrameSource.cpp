#include "frontdesk/FrameSource.h"
#include <QCamera>
#include <QCameraDevice>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoFrame>
#include <QVideoSink>

namespace {

// The cameras through Qt Multimedia: the session renders into a sink of our own, so the preview
// and the snapshot both come from the frames we keep.
class CameraFrameSource : public FrameSource
{
public:
    CameraFrameSource()
    {
        m_devices = QMediaDevices::videoInputs();
        m_session.setVideoSink(&m_sink);
        // The sink may report frames on the streaming thread; `this` lives on the UI thread,
        // so the frame is taken over there.
        connect(&m_sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame &frame) {
            if (!m_camera || !frame.isValid())
                return;
            m_last = frame.toImage();
            emit frameArrived();
        });
        connect(&m_mediaDevices, &QMediaDevices::videoInputsChanged, this, [this] {
            if (m_camera && !QMediaDevices::videoInputs().contains(m_camera->cameraDevice()))
                emit deviceLost();
        });
    }
    ~CameraFrameSource() override { close(); }

    QStringList deviceNames() const override
    {
        QStringList names;
        for (const QCameraDevice &d : m_devices)
            names << d.description();
        return names;
    }

    void open(int index) override
    {
        close();
        if (index < 0 || index >= m_devices.size())
            return;
        m_camera = std::make_unique<QCamera>(m_devices.at(index));
        connect(m_camera.get(), &QCamera::errorOccurred, this, [this](QCamera::Error e) {
            if (e != QCamera::NoError)
                emit deviceLost();
        });
        m_session.setCamera(m_camera.get());
        m_camera->start();
    }

    void close() override
    {
        m_last = QImage(); // a frame of the device stopped is never taken as a snapshot later
        if (!m_camera)
            return;
        m_camera->stop();
        m_session.setCamera(nullptr);
        m_camera.reset();
    }

    QImage latestFrame() const override { return m_last; }

private:
    QList<QCameraDevice> m_devices;
    QMediaDevices m_mediaDevices;
    QVideoSink m_sink; // declared before the session, so the session lets go of it first
    QMediaCaptureSession m_session;
    std::unique_ptr<QCamera> m_camera;
    QImage m_last;
};

FrameSourceFactory &frameSourceFactory()
{
    static FrameSourceFactory f;
    return f;
}

} // namespace

void SetFrameSourceFactory(FrameSourceFactory f) { frameSourceFactory() = std::move(f); }

std::unique_ptr<FrameSource> CreateFrameSource()
{
    if (frameSourceFactory())
        return frameSourceFactory()();
    return std::make_unique<CameraFrameSource>();
}
