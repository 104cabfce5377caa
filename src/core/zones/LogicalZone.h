#pragma once

#include "core/zones/GeoZone.h"

#include <QString>

#include <memory>
#include <vector>

namespace oculon {

/// A zone of an operator-defined type; colour, type id and type name are always the type's.
/// The upper altitude limit is the altitude of the area's vertices.
class LogicalZone : public GeoZone
{
public:
    struct Type
    {
        int id = 0;
        QString name;
        QColor color;
    };
    /// Shared by the type list and every zone of the type, so an edit of the type shows at once.
    using TypePtr = std::shared_ptr<Type>;

    LogicalZone(const Area& area, TypePtr typePtr);
    ~LogicalZone() override;

    Color color() const override;
    int typeId() const;
    QString typeName() const;
    const TypePtr& type() const;
    void setType(TypePtr typePtr);

    double minAltitude() const;
    void setMinAltitude(double altitude);
    bool isMinAltitudeInfinite() const;
    void setIsMinAltitudeInfinite(bool value);
    bool isMaxAltitudeInfinite() const;
    void setIsMaxAltitudeInfinite(bool value);

private:
    TypePtr m_typePtr;
    double m_minAltitude = 0.0;
    bool m_isMinAltitudeInfinite = true;
    bool m_isMaxAltitudeInfinite = true;
};

/// The zone types of a logical zone list with the id the next appended type receives.
class LogicalZoneTypes
{
public:
    using List = std::vector<LogicalZone::TypePtr>;

    LogicalZoneTypes() = default;
    LogicalZoneTypes(LogicalZoneTypes&&) = default;
    LogicalZoneTypes& operator=(LogicalZoneTypes&&) = default;
    LogicalZoneTypes(const LogicalZoneTypes&) = delete;
    LogicalZoneTypes& operator=(const LogicalZoneTypes&) = delete;

    int count() const;
    /// Throws std::out_of_range for an index outside the list.
    const LogicalZone::TypePtr& operator[](int index) const;
    /// Gives \a type the next id (overwriting the caller's) and appends that very object.
    void append(const LogicalZone::TypePtr& type);
    void remove(int index);
    void clear();
    /// The first type with \a id, or an empty pointer.
    LogicalZone::TypePtr getTypeById(int id) const;
    /// New type objects equal to \a other's, and its next id.
    void clone(const LogicalZoneTypes& other);

    int maxId() const;
    /// For readers: takes \a types as read and sets the next id past the largest.
    void assign(List types);

private:
    int m_maxId = 0;
    List m_typesList;
};

} // namespace oculon

template<>
QJsonValue ToJsonConverter<oculon::LogicalZone::TypePtr>::convert(const oculon::LogicalZone::TypePtr& type);
template<>
oculon::LogicalZone::TypePtr FromJsonConverter<oculon::LogicalZone::TypePtr>::get(const QJsonValue& json);
template<>
QJsonValue ToJsonConverter<oculon::LogicalZone>::convert(const oculon::LogicalZone& zone);
template<>
QJsonValue ToJsonConverter<oculon::LogicalZoneTypes>::convert(const oculon::LogicalZoneTypes& types);
template<>
oculon::LogicalZoneTypes FromJsonConverter<oculon::LogicalZoneTypes>::get(const QJsonValue& json);
