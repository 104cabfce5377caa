#include "core/tracks/ObjectClass.h"

#include "core/utils/Dictionary.h"

#include <QJsonObject>


namespace orvexcore {

namespace {

using Dictionary = std::vector<detail::DisplayRow<ObjectClass::Value>>;

// Display names are translated once, with the translator installed at the first conversion.
const Dictionary& dictionary()
{
    static const Dictionary rows{
        {ObjectClass::DRONE, QStringLiteral("drone"), ObjectClass::tr("Drone")},
        {ObjectClass::CAR, QStringLiteral("car"), ObjectClass::tr("Car")},
        {ObjectClass::TRUCK, QStringLiteral("truck"), ObjectClass::tr("Truck")},
        {ObjectClass::HUMAN, QStringLiteral("human"), ObjectClass::tr("Human")},
        {ObjectClass::TREE, QStringLiteral("tree"), ObjectClass::tr("Tree")},
        {ObjectClass::FALSE_ALARM, QStringLiteral("false_alarm"), ObjectClass::tr("False alarm")},
        {ObjectClass::UNDEFINED, QStringLiteral("undefined"), ObjectClass::tr("Undefined")},
    };
    return rows;
}

} // namespace

ObjectClass::ObjectClass(QObject* parent)
    : QObject(parent)
{
}

ObjectClass::Value ObjectClass::fromString(const QString& string)
{
    return detail::rowOfKey(dictionary(), string).value;
}

QString ObjectClass::toString(const ObjectClass::Value& value)
{
    return detail::rowOfValue(dictionary(), value).key;
}

QString ObjectClass::toQString(const ObjectClass::Value& value)
{
    return toString(value);
}

QString ObjectClass::toDisplayString(const ObjectClass::Value& value)
{
    return detail::rowOfValue(dictionary(), value).display;
}

std::vector<ObjectClass::Value> ObjectClass::list(bool withUndefined)
{
    std::vector<Value> classes{DRONE, CAR, TRUCK, HUMAN, TREE, FALSE_ALARM};
    if (withUndefined)
        classes.push_back(UNDEFINED);
    return classes;
}

} // namespace orvexcore

template<>
QJsonValue ToJsonConverter<orvexcore::ObjectClass::Checks>::convert(const orvexcore::ObjectClass::Checks& checks)
{
    QJsonObject object;
    for (const auto& [objectClass, checked] : checks)
        object.insert(orvexcore::ObjectClass::toString(objectClass), checked);
    return object;
}

template<>
orvexcore::ObjectClass::Checks FromJsonConverter<orvexcore::ObjectClass::Checks>::get(const QJsonValue& json)
{
    const QJsonObject object = json::fromValue<QJsonObject>(json);
    orvexcore::ObjectClass::Checks checks;
    for (auto it = object.begin(); it != object.end(); ++it) {
        // Anything but a JSON boolean counts as unchecked; only the key must name a class.
        const bool checked = it.value().toBool(false);
        checks[orvexcore::ObjectClass::fromString(it.key())] = checked;
    }
    return checks;
}
