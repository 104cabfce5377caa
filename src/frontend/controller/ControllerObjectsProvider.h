#pragma once

#include "ControllerObject.h"

#include <QObject>

#include <vector>

namespace oculon {

/// The controller records, one per management agent, in the order they were added. Every change
/// is announced by the index of its record: before and after an insertion or removal, after a
/// record's contents changed. GUI thread only.
class ControllerObjectsProvider : public QObject
{
    Q_OBJECT

public:
    using DeviceId = orvexcore::Device::ID;

    explicit ControllerObjectsProvider(QObject* parent = nullptr);

    int count() const;
    /// Throws std::out_of_range outside 0 .. count - 1.
    const ControllerObject& controller(int index) const;
    /// Unchecked: the caller keeps \a index in range.
    ControllerObject& operator[](int index);
    /// A copy of the first record of \a id; throws exception::MissingEntity when there is none.
    ControllerObject controller(const DeviceId& id) const;

    /// Appends a default record for \a id named \a name (no test for a repeated id).
    void addController(const DeviceId& id, const QString& name);
    /// Removes the record of \a id; a failure (no such record) is logged, not thrown.
    void removeController(const DeviceId& id);
    void updateDeviceId(const DeviceId& prevId, const DeviceId& id);

    void setServices(const DeviceId& id, const QList<ControllerObject::ServiceInfo>& services);
    void setServiceVersions(const DeviceId& id, const QVariantMap& versions);
    void setImages(const DeviceId& id, const QList<ControllerObject::ImageInfo>& images);
    void setDiskState(const DeviceId& id, const ControllerObject::DiskInfo& state);
    void setSystemState(const DeviceId& id, const QString& state);
    void setMemoryState(const DeviceId& id, const ControllerObject::MemoryInfo& state);
    void setCpuLoad(const DeviceId& id, const QString& load);
    void setInfo(const DeviceId& id, const QString& version, const QString& revision);
    void setNetworkSettings(const DeviceId& id, const QVariantMap& settings);
    void setDeveloperMode(const DeviceId& id, const QString& mode);
    void setVpnEnabled(const DeviceId& id, bool enabled);
    void setSshEnabled(const DeviceId& id, bool enabled);
    void setSambaEnabled(const DeviceId& id, bool enabled);
    void setCameraWebInterfaceEnabled(const DeviceId& id, bool enabled);
    void setVideoRecordEnabled(const DeviceId& id, bool enabled);
    void setPortFilteringEnabled(const DeviceId& id, bool enabled);

signals:
    void updated(int index);
    void aboutToInsert(int index);
    void inserted(int index);
    void aboutToRemove(int index);
    void removed(int index);

private:
    /// The position of the first record of \a id; throws exception::MissingEntity.
    int findController(const DeviceId& id) const;
    void updateController(int position);
    template<typename Change>
    void change(const DeviceId& id, Change&& apply);

    std::vector<ControllerObject> m_controllers;
};

} // namespace oculon
