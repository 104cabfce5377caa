#pragma once

#include <QObject>
#include <QString>

namespace orvexcore {

/// Kind of unit that a device host runs.
class DeviceUnitType : public QObject
{
    Q_OBJECT

public:
    enum Value {
        RADAR = 0,
        CAMERA = 1,
        COMBINER = 2,
        UNDEFINED = 255,
    };
    Q_ENUM(Value)

    explicit DeviceUnitType(QObject* parent = nullptr);

    /// Throws exception::ConversionError for a text that names no enumerator exactly.
    Q_INVOKABLE static Value fromString(const QString& string);
    Q_INVOKABLE static QString toQString(const Value& value);
    Q_INVOKABLE static QString toDisplayString(Value value);
};

} // namespace orvexcore

#include <json/JsonComposer>
#include <json/JsonParser>

#include <map>

namespace orvexcore {

/// A flag per unit type (the tracks' visibility by unit type, for one).
using DeviceUnitTypeFlags = std::map<DeviceUnitType::Value, bool>;

} // namespace orvexcore

/// An object with one member per entry, the type's key holding the flag.
template<>
struct ToJsonConverter<orvexcore::DeviceUnitTypeFlags, orvexcore::DeviceUnitTypeFlags>
{
    static QJsonValue convert(const orvexcore::DeviceUnitTypeFlags& flags);
};

/// A member whose value is no JSON boolean counts as false; a key that names no type fails.
template<>
struct FromJsonConverter<orvexcore::DeviceUnitTypeFlags, orvexcore::DeviceUnitTypeFlags>
{
    static orvexcore::DeviceUnitTypeFlags get(const QJsonValue& json);
};
