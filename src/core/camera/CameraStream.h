#pragma once

#include <zeltnet/StableLink>

#include <gsl/pointers>

#include <QObject>
#include <QSize>
#include <QString>

namespace orvexcore {

/// Announces the changes of one camera stream.
class CameraStreamSourceSignals : public QObject
{
    Q_OBJECT

public:
    explicit CameraStreamSourceSignals(QObject* parent);

signals:
    void nameChanged(const QString& name);
    void fullSizeUrlChanged(const QString& fullSizeUrl);
    void previewUrlChanged(const QString& previewUrl);
    /// The preview picture's frame size.
    void frameSizeChanged(const QSize& size);
};

/// One picture source of a camera: a name, a full-size and a preview address, and the video
/// sources that QML video outputs show.
class CameraStreamSource
{
public:
    using StreamSourceSignalsPin = gsl::not_null<const CameraStreamSourceSignals*>;

    virtual ~CameraStreamSource();
    /// A new video source for a QML video output, owned by the stream.
    virtual QObject* source() = 0;
    virtual QString name() const = 0;
    virtual void setName(const QString& name) = 0;
    virtual QString fullSizeUrl() const = 0;
    virtual void setFullSizeUrl(const QString& fullSizeUrl) = 0;
    virtual QString previewUrl() const = 0;
    virtual void setPreviewUrl(const QString& previewUrl) = 0;
    virtual bool useFullSize() const = 0;
    virtual void setUseFullSize(bool useFullSize) = 0;
    virtual QSize previewFrameSize() const = 0;
    virtual int fps() const = 0;
    virtual StreamSourceSignalsPin streamSourceSignals() const = 0;
};

/// A camera stream with its supervised link (the preview's).
class CameraStream : public CameraStreamSource, public zelt::net::StableLink
{
public:
    ~CameraStream() override;
};

} // namespace orvexcore

Q_DECLARE_INTERFACE(orvexcore::CameraStream, "orvexcore::CameraStream")
