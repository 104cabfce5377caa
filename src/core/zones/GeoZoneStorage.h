#pragma once

#include "core/zones/GeoZoneProvider.h"
#include "core/zones/JsonSettingsStorable.h"

namespace oculon {

template<typename T>
SharedGeoZones makeSharedGeoZones()
{
    return std::make_shared<T>();
}

/// A zone list kept across runs: read from its cache file when created, written back when
/// destroyed, replaced and announced in between. A file that exists but does not load is kept
/// as "<file>.bad" before the exit write can replace it.
class GeoZoneStorage : public GeoZoneProvider, public orvexcore::JsonSettingsStorable
{
    Q_OBJECT
    Q_INTERFACES(orvexcore::JsonSettingsStorable)

public:
    GeoZoneTag zonesTag() const override;
    SharedGeoZones zones() const override;
    void setZones(SharedGeoZones zones) override;
    SharedGeoZones cloneZones() const override;
    /// The list's own JSON form, without the tag.
    QJsonObject saveSettingsToJson() const override;

    /// Replaces the list with one read from \a object; on a reading failure, logs and keeps it.
    void setup(const QJsonObject& object);
    /// Writes the cache file now, as the concrete destructors do.
    void save() const;

protected:
    GeoZoneStorage(const GeoZoneTag& zonesTag, const QString& cacheFileName, QObject* parent);
    ~GeoZoneStorage() override;

    virtual SharedGeoZones createZones() const = 0;
    void load();

private:
    GeoZoneTag m_zonesTag;
    QString m_cacheFileName;
    SharedGeoZones m_zones;
    /// The bad file could not be set aside: writing would destroy it.
    bool m_saveBlocked = false;
};

class BlankZoneStorage : public GeoZoneStorage
{
    Q_OBJECT

public:
    explicit BlankZoneStorage(const QString& cacheFileName, QObject* parent = nullptr);
    ~BlankZoneStorage() override;

protected:
    SharedGeoZones createZones() const override;
};

class LogicalZoneStorage : public GeoZoneStorage
{
    Q_OBJECT

public:
    explicit LogicalZoneStorage(const QString& cacheFileName, QObject* parent = nullptr);
    ~LogicalZoneStorage() override;

protected:
    SharedGeoZones createZones() const override;
};

} // namespace oculon
