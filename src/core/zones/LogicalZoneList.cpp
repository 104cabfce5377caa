#include "core/zones/LogicalZoneList.h"

#include "core/QtGeoJson.h"

#include <log/Log2>

#include <QJsonArray>

#include <algorithm>

namespace oculon {

namespace {

const QString logicalTypesKey = QStringLiteral("types");
const QString logicalZonesKey = QStringLiteral("zones");

std::size_t logicalSlot(int index)
{
    return static_cast<std::size_t>(index);
}

} // namespace

void LogicalZoneList::append(const Area& area, int typeId)
{
    if (LogicalZone::TypePtr type = m_types.getTypeById(typeId))
        m_zones.emplace_back(area, std::move(type));
}

int LogicalZoneList::count() const
{
    return static_cast<int>(m_zones.size());
}

const LogicalZone& LogicalZoneList::operator[](int index) const
{
    return m_zones.at(logicalSlot(index));
}

LogicalZone& LogicalZoneList::operator[](int index)
{
    return m_zones.at(logicalSlot(index));
}

void LogicalZoneList::remove(int index)
{
    m_zones.erase(m_zones.begin() + index);
}

void LogicalZoneList::clear()
{
    m_zones.clear();
    m_types.clear();
}

void LogicalZoneList::clone(const GeoZoneList& other)
{
    const auto& source = dynamic_cast<const LogicalZoneList&>(other);
    if (&source == this)
        return;
    m_types.clone(source.m_types);
    m_zones.clear();
    m_zones.reserve(source.m_zones.size());
    for (const LogicalZone& zone : source.m_zones) {
        LogicalZone copy(zone);
        copy.setType(m_types.getTypeById(zone.typeId()));
        m_zones.push_back(std::move(copy));
    }
}

QJsonObject LogicalZoneList::writeToJson() const
{
    QJsonArray zones;
    for (const LogicalZone& zone : m_zones)
        zones.append(json::toValue(zone));
    QJsonObject object;
    object.insert(logicalTypesKey, json::toValue(m_types));
    object.insert(logicalZonesKey, zones);
    return object;
}

void LogicalZoneList::readFromJson(const QJsonObject& object)
{
    Types types = json::fromObject<Types>(object, logicalTypesKey);
    const QJsonArray elements = json::fromObject<QJsonArray>(object, logicalZonesKey);
    List zones;
    zones.reserve(static_cast<std::size_t>(elements.size()));
    for (int i = 0; i < elements.size(); ++i) {
        json::detail::withSegment(QString::number(i), [&] {
            const QJsonObject element = json::fromValue<QJsonObject>(elements[i]);
            const int typeId = json::fromObject<int>(element, QStringLiteral("typeId"));
            LogicalZone::TypePtr type = types.getTypeById(typeId);
            if (!type) {
                APPKIT_LOG(appkit::logger::SeverityLevel::Warning) << "Unknown logical zone type id " << typeId;
                return;
            }
            LogicalZone zone(json::fromObject<QGeoPolygon>(element, QStringLiteral("area")), std::move(type));
            zone.setVisible(json::fromObject<bool>(element, QStringLiteral("visible")));
            zone.setMinAltitude(json::fromObject<double>(element, QStringLiteral("min_altitude")));
            zone.setIsMinAltitudeInfinite(json::fromObject<bool>(element, QStringLiteral("is_min_altitude_infinite")));
            zone.setIsMaxAltitudeInfinite(json::fromObject<bool>(element, QStringLiteral("is_max_altitude_infinite")));
            zones.push_back(std::move(zone));
        });
    }
    m_types = std::move(types);
    m_zones = std::move(zones);
}

const GeoZone* LogicalZoneList::zonePtr(int index) const
{
    return &m_zones[logicalSlot(index)];
}

const LogicalZoneList::Types& LogicalZoneList::types() const
{
    return m_types;
}

LogicalZoneList::Types& LogicalZoneList::types()
{
    return m_types;
}

int LogicalZoneList::countWithTypeId(int typeId) const
{
    return static_cast<int>(
        std::count_if(m_zones.begin(), m_zones.end(), [typeId](const LogicalZone& zone) { return zone.typeId() == typeId; }));
}

void LogicalZoneList::removeWithTypeId(int typeId)
{
    m_zones.erase(std::remove_if(m_zones.begin(), m_zones.end(),
                                 [typeId](const LogicalZone& zone) { return zone.typeId() == typeId; }),
                  m_zones.end());
}

} // namespace oculon
