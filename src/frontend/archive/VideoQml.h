#pragma once

#include <core/archive/Video.h>

#include <QObject>

#include <memory>

namespace orvex {
namespace archive {
namespace frontend {

/// The archive video for QML: forwards play, stop and source requests and mirrors the playing
/// state. Logs and does nothing once the video is gone.
class VideoQml : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool playing READ playing NOTIFY playingChanged)

public:
    VideoQml(std::weak_ptr<core::Video> video, QObject* parent = nullptr);
    ~VideoQml() override;

    bool playing() const;

    /// A new source for a video output; null once the video is gone.
    Q_INVOKABLE QObject* source() const;
    Q_INVOKABLE void play();
    Q_INVOKABLE void stop();

signals:
    void playingChanged(bool playing);

private:
    void connectToControl();

    const std::weak_ptr<core::Video> m_video;
    bool m_playing = false;
};

} // namespace frontend
} // namespace archive
} // namespace orvex
