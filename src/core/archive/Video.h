#pragma once

#include <gsl/pointers>

#include <QObject>

namespace orvex {
namespace archive {
namespace core {

/// The signals of an archive video; only the video that owns the holder emits them.
class VideoSignals : public QObject
{
    Q_OBJECT

public:
    explicit VideoSignals(QObject* parent = nullptr);

signals:
    void playingChanged(bool playing);
};

/// The recorded video of a source.
class Video
{
public:
    using VideoSignalsPin = gsl::not_null<const VideoSignals*>;

    virtual ~Video() = default;

    virtual bool isPlaying() const = 0;
    virtual void play() = 0;
    virtual void stop() = 0;
    /// The frame source that the video view hands to QML.
    virtual QObject* source() const = 0;
    /// Never null; lives as long as the video.
    virtual VideoSignalsPin videoSignals() const = 0;
};

} // namespace core
} // namespace archive
} // namespace orvex
