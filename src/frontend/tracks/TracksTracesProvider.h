#pragma once

#include "frontend/tracks/TrackObjectsProvider.h"

#include <core/devices/Device.h>

#include <QObject>
#include <QString>

#include <deque>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace orvexcore {
class DeviceManager;
}

namespace oculon {

/// The recent target positions (x, y in the radar's frame) of every device, oldest first, each
/// history cut to its newest pairs after every batch the live track store reports. The histories
/// are read from the traces file at construction and written back at destruction. Once it follows
/// the device registry, it holds histories of the registry's devices only.
class TracksTracesProvider : public QObject
{
    Q_OBJECT

public:
    using Trace = std::pair<double, double>;
    using Traces = std::vector<Trace>;

    static const char* const tracesTag;
    static const quint32 maxTracesCapacity;

    TracksTracesProvider(std::shared_ptr<TrackObjectsProvider> provider, const QString& cacheFileName,
                         QObject* parent = nullptr);
    /// Writes the traces file.
    ~TracksTracesProvider() override;

    /// A copy of the device's history, oldest first; empty for a device without one.
    Traces traces(const orvexcore::Device::ID& deviceId) const;
    /// Empties every history; the devices keep their entries.
    void clear();
    /// Writes the traces file now, as the destructor does.
    void save() const;
    /// From now on keeps the histories of \a registry's devices only: drops at once those of
    /// ids it does not hold (devices deleted in an earlier run), a device's history when the
    /// registry removes it, and carries a history over to the new id of a device. Call it once
    /// the registry has read its device list; the connections end with either object.
    void followDevices(orvexcore::DeviceManager& registry);

private:
    using History = std::deque<Trace>;

    void onTrackPointsReceived(const orvexcore::DeviceID& deviceId, const std::vector<orvexcore::TrackPoint>& points);
    void load();
    void onDeviceIdChanged(const orvexcore::DeviceID& previous, const orvexcore::DeviceID& current);

    std::shared_ptr<TrackObjectsProvider> m_provider;
    QString m_cacheFileName;
    std::map<QString, History> m_traces;
};

} // namespace oculon
