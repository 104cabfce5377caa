#pragma once

#include "core/camera/CameraStream.h"

#include <gsl/pointers>

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

namespace orvexcore {

class Vizor;

/// Announces streams appearing and disappearing.
class CameraStreamsSignals : public QObject
{
    Q_OBJECT

public:
    explicit CameraStreamsSignals(QObject* parent);

signals:
    void streamAdded();
    /// The stream at \a pos (always the last) left the list.
    void streamRemoved(int pos);
};

/// The streams of a camera, in position order.
class CameraStreams
{
public:
    using StreamSingle = gsl::not_null<CameraStream*>;
    using StreamList = std::vector<StreamSingle>;
    using StreamsSignalsPin = gsl::not_null<const CameraStreamsSignals*>;

    virtual ~CameraStreams();
    virtual StreamList streams() const = 0;
    virtual void addStream(const QString& name, const QString& fullSizeUrl, const QString& previewUrl) = 0;
    virtual void removeStream(unsigned int pos) = 0;
    virtual StreamsSignalsPin streamsSignals() const = 0;
};

/// The camera of one device.
class Camera : public CameraStreams
{
public:
    using VizorWeak = std::weak_ptr<Vizor>;

    ~Camera() override;
    virtual QString uid() const = 0;
    virtual QString name() const = 0;
    virtual VizorWeak control() const = 0;
};

} // namespace orvexcore

Q_DECLARE_INTERFACE(orvexcore::Camera, "orvexcore::Camera")
