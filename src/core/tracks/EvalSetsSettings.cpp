#include "core/tracks/EvalSetsSettings.h"

#include "core/utils/Dictionary.h"

#include <QJsonArray>
#include <QJsonObject>

#include <utility>

namespace orvexcore {

namespace {

template<typename Value>
struct EvalTextRow
{
    Value value;
    QString key;
};

using TypeDictionary = std::vector<EvalTextRow<EvalUnitDescription::Type>>;
using ParameterDictionary = std::vector<EvalTextRow<EvalUnitDescription::Parameter>>;

const TypeDictionary& typeDictionary()
{
    static const TypeDictionary rows{
        {EvalUnitDescription::LINEAR_WEIGHT, QStringLiteral("linear_weight")},
        {EvalUnitDescription::THRESHOLD, QStringLiteral("threshold")},
    };
    return rows;
}

const ParameterDictionary& parameterDictionary()
{
    static const ParameterDictionary rows{
        {EvalUnitDescription::AMPLITUDE, QStringLiteral("amplitude")},
        {EvalUnitDescription::ELEVATION, QStringLiteral("elevation")},
        {EvalUnitDescription::ALTITUDE, QStringLiteral("altitude")},
        {EvalUnitDescription::GROUND_VELOCITY, QStringLiteral("ground_velocity")},
    };
    return rows;
}

// The editor keeps the classifier's name beside the class keys in every file it writes.
const QString classifierNameKey = QStringLiteral("name");

} // namespace

QString EvalUnitDescription::typeToString(const Type& type)
{
    return detail::rowOfValue(typeDictionary(), type).key;
}

EvalUnitDescription::Type EvalUnitDescription::typeFromString(const QString& text)
{
    return detail::rowOfKey(typeDictionary(), text).value;
}

QString EvalUnitDescription::parameterToString(const Parameter& parameter)
{
    return detail::rowOfValue(parameterDictionary(), parameter).key;
}

EvalUnitDescription::Parameter EvalUnitDescription::parameterFromString(const QString& text)
{
    return detail::rowOfKey(parameterDictionary(), text).value;
}

} // namespace orvexcore

void checkKeyPresence(const QJsonObject& object, const QString& key)
{
    if (!object.contains(key))
        BOOST_THROW_EXCEPTION(exception::json::MissingNode() << exception::json::Key(key));
}

using orvexcore::EvalUnitDescription;

template<>
QJsonValue ToJsonConverter<EvalUnitDescription>::convert(const EvalUnitDescription& unit)
{
    QJsonObject object;
    object.insert(QLatin1String(EvalUnitDescription::Tag::type), EvalUnitDescription::typeToString(unit.type));
    object.insert(QLatin1String(EvalUnitDescription::Tag::parameter), EvalUnitDescription::parameterToString(unit.evalParameter));
    for (const auto& [key, value] : unit.unitParameters)
        object.insert(key, value);
    return object;
}

template<>
EvalUnitDescription FromJsonConverter<EvalUnitDescription>::get(const QJsonValue& json)
{
    using Tag = EvalUnitDescription::Tag;
    const QJsonObject object = json::fromValue<QJsonObject>(json);
    EvalUnitDescription unit;
    unit.type = EvalUnitDescription::typeFromString(json::fromObject<QString>(object, QLatin1String(Tag::type)));
    unit.evalParameter = EvalUnitDescription::parameterFromString(json::fromObject<QString>(object, QLatin1String(Tag::parameter)));
    const std::vector<const char*> keys = unit.type == EvalUnitDescription::LINEAR_WEIGHT
                                              ? std::vector<const char*>{Tag::mean, Tag::range, Tag::coeff}
                                              : std::vector<const char*>{Tag::threshold, Tag::result, Tag::compare};
    for (const char* key : keys)
        checkKeyPresence(object, QLatin1String(key));
    for (const char* key : keys)
        unit.unitParameters[QLatin1String(key)] = object.value(QLatin1String(key));
    return unit;
}

template<>
QJsonValue ToJsonConverter<orvexcore::EvalSetsSettings>::convert(const orvexcore::EvalSetsSettings& settings)
{
    QJsonObject object;
    for (const auto& [objectClass, units] : settings.evalSets) {
        QJsonArray array;
        for (const EvalUnitDescription& unit : units)
            array.append(json::toValue(unit));
        object.insert(orvexcore::ObjectClass::toString(objectClass), array);
    }
    return object;
}

template<>
orvexcore::EvalSetsSettings FromJsonConverter<orvexcore::EvalSetsSettings>::get(const QJsonValue& json)
{
    const QJsonObject object = json::fromValue<QJsonObject>(json);
    orvexcore::EvalSetsSettings settings;
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (it.key() == orvexcore::classifierNameKey)
            continue;
        const orvexcore::ObjectClass::Value objectClass = orvexcore::ObjectClass::fromString(it.key());
        // A class whose value is no array has no units.
        const QJsonArray array = it.value().toArray();
        std::vector<EvalUnitDescription> units;
        units.reserve(static_cast<std::size_t>(array.size()));
        for (const QJsonValue& element : array)
            units.push_back(json::fromValue<EvalUnitDescription>(element));
        settings.evalSets[objectClass] = std::move(units);
    }
    return settings;
}
