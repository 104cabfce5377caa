#pragma once

#include <QAbstractVideoSurface>
#include <QImage>
#include <QObject>

namespace videoprocessing {

/// What a QML VideoOutput shows: it presents every frame it receives to the output's surface.
/// When the output lets go of the source (sets the surface to none) the source emits remove()
/// and its maker discards it.
class CameraSource : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QAbstractVideoSurface* videoSurface READ videoSurface WRITE setVideoSurface)

public:
    explicit CameraSource(QObject* parent);

    QAbstractVideoSurface* videoSurface() const;
    /// Neither stops the previous surface nor starts this one; a null surface emits remove().
    void setVideoSurface(QAbstractVideoSurface* videoSurface);

signals:
    void remove();

public slots:
    /// Starts an inactive surface with this frame's format, then presents the frame.
    void frameReady(const QImage& image);

private:
    QAbstractVideoSurface* m_videoSurface = nullptr;
};

} // namespace videoprocessing
