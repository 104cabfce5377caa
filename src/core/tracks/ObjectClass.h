#pragma once

#include <json/JsonComposer>
#include <json/JsonParser>

#include <QObject>
#include <QString>

#include <map>
#include <vector>

namespace orvexcore {

/// The object classes a device's classifier assigns to targets, with their lower-case key texts
/// ("drone") and translated display names. The JSON form of a single class is its enumerator
/// name ("DRONE"); only maps keyed by class use the key text.
class ObjectClass : public QObject
{
    Q_OBJECT

public:
    enum Value : quint32
    {
        DRONE = 100,
        CAR = 101,
        TRUCK = 102,
        HUMAN = 103,
        TREE = 104,
        FALSE_ALARM = 200,
        UNDEFINED = 255
    };
    Q_ENUM(Value)

    /// One on/off flag per class; a class without an entry has no flag.
    using Checks = std::map<Value, bool>;

    explicit ObjectClass(QObject* parent = nullptr);

    /// The class whose key text is exactly \a string; throws exception::InvalidValue otherwise.
    Q_INVOKABLE static ObjectClass::Value fromString(const QString& string);
    /// The key text of \a value; throws exception::InvalidValue for a number without a class.
    static QString toString(const ObjectClass::Value& value);
    /// The same as toString, under the name QML uses.
    Q_INVOKABLE static QString toQString(const ObjectClass::Value& value);
    /// The translated display name of \a value; throws exception::InvalidValue for a number
    /// without a class.
    Q_INVOKABLE static QString toDisplayString(const ObjectClass::Value& value);
    /// The classes offered to the operator, UNDEFINED last and only when asked for.
    static std::vector<Value> list(bool withUndefined);
};

} // namespace orvexcore

template<>
QJsonValue ToJsonConverter<orvexcore::ObjectClass::Checks>::convert(const orvexcore::ObjectClass::Checks& checks);
template<>
orvexcore::ObjectClass::Checks FromJsonConverter<orvexcore::ObjectClass::Checks>::get(const QJsonValue& json);
