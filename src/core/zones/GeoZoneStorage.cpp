#include "core/zones/GeoZoneStorage.h"

#include "core/utils/BadFile.h"
#include "core/zones/LogicalZoneList.h"

#include <json/JsonUtilities>
#include <log/Log2>

#include <QFileInfo>

namespace oculon {

using appkit::logger::SeverityLevel;

GeoZoneProvider::GeoZoneProvider(QObject* parent)
    : QObject(parent)
{ }

GeoZoneProvider::~GeoZoneProvider() = default;

GeoZoneStorage::GeoZoneStorage(const GeoZoneTag& zonesTag, const QString& cacheFileName, QObject* parent)
    : GeoZoneProvider(parent)
    , m_zonesTag(zonesTag)
    , m_cacheFileName(cacheFileName)
{ }

GeoZoneStorage::~GeoZoneStorage()
{
    // The concrete destructors call save() while createZones() still answers; nothing here.
}

GeoZoneTag GeoZoneStorage::zonesTag() const
{
    return m_zonesTag;
}

SharedGeoZones GeoZoneStorage::zones() const
{
    return m_zones;
}

void GeoZoneStorage::setZones(SharedGeoZones zones)
{
    m_zones = std::move(zones);
    emit zonesChanged(m_zones);
}

SharedGeoZones GeoZoneStorage::cloneZones() const
{
    SharedGeoZones copy = createZones();
    copy->clone(*m_zones);
    return copy;
}

QJsonObject GeoZoneStorage::saveSettingsToJson() const
{
    return m_zones->writeToJson();
}

void GeoZoneStorage::setup(const QJsonObject& object)
{
    try {
        SharedGeoZones zones = createZones();
        zones->readFromJson(object);
        setZones(std::move(zones));
    } catch (const std::exception& error) {
        APPKIT_LOG(SeverityLevel::Warning) << "Unable to setup " << m_zonesTag.serializationTag
                                           << " cache: " << error.what();
    }
}

void GeoZoneStorage::load()
{
    SharedGeoZones zones = createZones();
    try {
        const QJsonObject file = json::fromFile(m_cacheFileName);
        zones->readFromJson(file.value(m_zonesTag.serializationTag).toObject());
    } catch (const std::exception& error) {
        APPKIT_LOG(SeverityLevel::Warning) << "Unable to load " << m_zonesTag.serializationTag
                                           << " cache: " << error.what();
        zones = createZones();
        if (QFileInfo::exists(m_cacheFileName))
            m_saveBlocked = !orvex::utils::keepBadFile(m_cacheFileName, "Zone file");
    }
    setZones(std::move(zones));
}

void GeoZoneStorage::save() const
{
    if (m_saveBlocked)
        return;
    try {
        QJsonObject object;
        object.insert(m_zonesTag.serializationTag, m_zones->writeToJson());
        json::toFile(object, m_cacheFileName);
    } catch (const std::exception& error) {
        APPKIT_LOG(SeverityLevel::Warning) << "Unable to save " << m_zonesTag.serializationTag
                                           << " cache: " << error.what();
    }
}

BlankZoneStorage::BlankZoneStorage(const QString& cacheFileName, QObject* parent)
    : GeoZoneStorage(blankZoneTag, cacheFileName, parent)
{
    load();
}

BlankZoneStorage::~BlankZoneStorage()
{
    save();
}

SharedGeoZones BlankZoneStorage::createZones() const
{
    return makeSharedGeoZones<BlankZoneList>();
}

LogicalZoneStorage::LogicalZoneStorage(const QString& cacheFileName, QObject* parent)
    : GeoZoneStorage(logicalZoneTag, cacheFileName, parent)
{
    load();
}

LogicalZoneStorage::~LogicalZoneStorage()
{
    save();
}

SharedGeoZones LogicalZoneStorage::createZones() const
{
    return makeSharedGeoZones<LogicalZoneList>();
}

} // namespace oculon
