#pragma once

#include "core/camera/Camera.h"
#include "frontend/cameras/CameraStreamQml.h"
#include "frontend/cameras/VizorQml.h"

#include <log/Log2>

#include <QList>
#include <QObject>

#include <memory>

namespace oculon {

/// QML adapter of one camera: its device's uid and name, its control facade and one stream
/// adapter per stream, in the camera's order. Holds a weak reference: once the camera is gone,
/// calls are logged and change nothing.
class CameraQml : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString uid READ uid CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(oculon::VizorQml* control READ control CONSTANT)
    Q_PROPERTY(QList<oculon::CameraStreamQml*> streams READ streams NOTIFY streamsChanged)

public:
    CameraQml(std::weak_ptr<orvexcore::Camera> camera, QObject* parent);

    QString uid() const;
    QString name() const;
    VizorQml* control() const;
    QList<CameraStreamQml*> streams() const;

    Q_INVOKABLE void addStream(const QString& name, const QString& fullSizeUrl = QString(),
                               const QString& previewUrl = QString());
    Q_INVOKABLE void removeStream(int pos);

    /// The device took a new id; emits nothing.
    void setUid(const QString& uid);

signals:
    void streamsChanged();

private:
    void initControl();
    void connectToCamera();
    void initStreams();
    void streamAdded();
    void streamRemoved(int pos);

    template<typename... Params, typename... Args>
    void invokeMethod(void (orvexcore::CameraStreams::*method)(Params...), const char* name, Args&&... args)
    {
        if (const auto camera = m_camera.lock()) {
            ((*camera).*method)(std::forward<Args>(args)...);
            return;
        }
        logDeletedCameraCall(name);
    }

    QString m_uid;
    QString m_name;
    const std::weak_ptr<orvexcore::Camera> m_camera;
    VizorQml* m_vizor = nullptr;
    QList<CameraStreamQml*> m_streams;
};

} // namespace oculon
