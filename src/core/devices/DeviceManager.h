#pragma once

#include "core/Iterator.h"
#include "core/devices/Device.h"

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

namespace orvexcore {

/// The registry of configured devices, as its users see it.
class DeviceManager : public QObject
{
    Q_OBJECT

public:
    using Iterator = oculon::Iterator<Device>;

    explicit DeviceManager(QObject* parent = nullptr);
    ~DeviceManager() override;

    /// Throws exception::DuplicateEntity when a held device has the same id.
    virtual Iterator insert(Device device) = 0;
    virtual void remove(const ID& id) = 0;
    virtual Iterator begin() = 0;
    virtual Iterator end() = 0;
    virtual Iterator find(const ID& id) = 0;
    virtual bool contains(const ID& id) const = 0;
    virtual size_t size() const = 0;

signals:
    void inserted(orvexcore::Device& device);
    void removed(orvexcore::Device::ID id);
    void idChanged(const orvexcore::Device::ID& prevId, const orvexcore::Device::ID& id);
};

/// The registry kept in the device list file: read at construction, written whenever a held
/// device's settings change and at destruction. The file holds refresh tokens and is written
/// readable by its owner only. A file that exists but does not load is set aside (".bad" appended)
/// before anything may overwrite it.
class DeviceManagerImpl : public DeviceManager
{
    Q_OBJECT

public:
    explicit DeviceManagerImpl(const QString& cacheFileName, QObject* parent = nullptr);
    ~DeviceManagerImpl() override;

    Iterator insert(Device device) override;
    void remove(const ID& id) override;
    Iterator begin() override;
    Iterator end() override;
    Iterator find(const ID& id) override;
    bool contains(const ID& id) const override;
    size_t size() const override;

    /// Writes the device list now, as the destructor does.
    void save() const;

private:
    /// Records are held by pointer so that their addresses stay put for as long as they are held:
    /// the cameras keep the address of their device's record.
    using Devices = std::vector<std::unique_ptr<Device>>;

    void load();
    Devices::iterator findById(const ID& id);
    Devices::const_iterator findById(const ID& id) const;
    Iterator wrapIter(Devices::iterator position);
    void connectDevice(Device& device);

    Devices m_devices;
    QString m_cacheFileName;
    /// Set when an unreadable file could not be set aside: it is then never written over.
    bool m_saveBlocked = false;
};

} // namespace orvexcore
