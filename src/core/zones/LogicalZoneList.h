#pragma once

#include "core/zones/LogicalZone.h"

namespace oculon {

/// The logical zones with the type list their types come from. Every zone's type object is one
/// of the list's own types.
class LogicalZoneList : public GeoZoneList
{
public:
    using Types = LogicalZoneTypes;
    using List = std::vector<LogicalZone>;

    /// Adds a zone of the type \a typeId with the defaults; nothing when no type has that id.
    void append(const Area& area, int typeId);

    int count() const override;
    /// Throws std::out_of_range for an index outside the list.
    const LogicalZone& operator[](int index) const override;
    LogicalZone& operator[](int index) override;
    void remove(int index) override;
    /// Removes the zones, then the types.
    void clear() override;
    /// \a other must be a logical zone list; the copy shares no type object with it.
    void clone(const GeoZoneList& other) override;
    QJsonObject writeToJson() const override;
    /// Replaces types and zones only when the whole object reads: a list sent to the devices
    /// must never lose a zone to a half-read file. A zone of an unknown type is logged and left out.
    void readFromJson(const QJsonObject& object) override;
    const GeoZone* zonePtr(int index) const override;

    const Types& types() const;
    Types& types();
    int countWithTypeId(int typeId) const;
    void removeWithTypeId(int typeId);

private:
    Types m_types;
    List m_zones;
};

} // namespace oculon
