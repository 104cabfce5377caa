#pragma once

#include <zeltnet/StableLink>

#include <gsl/pointers>

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>

namespace videoprocessing {

/// Announces the frames of one source of video frames.
class FrameEmitterSignals : public QObject
{
    Q_OBJECT

public:
    explicit FrameEmitterSignals(QObject* parent);

signals:
    /// One finished frame.
    void frameReady(const QImage& image) const;
    /// The frame size differs from the previous frame's; emitted before that frame's frameReady.
    void frameSizeChanged(const QSize& size) const;
};

/// A source of video frames.
class FrameEmitter
{
public:
    using EmitterSignals = FrameEmitterSignals;
    using EmitterSignalsPin = gsl::not_null<const FrameEmitterSignals*>;

    virtual ~FrameEmitter();
    /// The size of the last frame handed out; invalid before the first.
    virtual QSize frameSize() const = 0;
    /// Frames handed out in the last completed window of a second or more.
    virtual int fps() const = 0;
    virtual EmitterSignalsPin emitterSignals() const = 0;
};

/// A supervised source of frames played from an address. Implementations are QObjects.
class FrameProvider : public FrameEmitter, public zelt::net::StableLink
{
public:
    ~FrameProvider() override;
    virtual QString url() const = 0;
    /// Takes effect from the next connection on: a running stream is neither stopped nor restarted.
    virtual void setUrl(const QString& url) = 0;
};

} // namespace videoprocessing

Q_DECLARE_INTERFACE(videoprocessing::FrameProvider, "FrameProvider")
