#pragma once

#include "core/tracks/ObjectClass.h"

#include <json/JsonComposer>
#include <json/JsonParser>

#include <QJsonValue>
#include <QString>

#include <map>
#include <vector>

namespace orvexcore {

/// One evaluation unit of a classifier: its kind, the measured parameter it looks at and the
/// parameters of its kind, carried as the JSON values they were read as.
struct EvalUnitDescription
{
    enum Type : quint32
    {
        LINEAR_WEIGHT = 0,
        THRESHOLD = 1
    };

    enum Parameter : quint32
    {
        AMPLITUDE = 0,
        ELEVATION = 1,
        ALTITUDE = 2,
        GROUND_VELOCITY = 3
    };

    /// The JSON keys of a unit.
    struct Tag
    {
        static constexpr const char* type = "type";
        static constexpr const char* parameter = "parameter";
        static constexpr const char* threshold = "threshold";
        static constexpr const char* result = "result";
        static constexpr const char* compare = "compare";
        static constexpr const char* mean = "mean";
        static constexpr const char* range = "range";
        static constexpr const char* coeff = "coeff";
    };

    // Each conversion throws exception::InvalidValue for a value or text outside its table.
    static QString typeToString(const Type& type);
    static Type typeFromString(const QString& text);
    static QString parameterToString(const Parameter& parameter);
    static Parameter parameterFromString(const QString& text);

    Type type;
    Parameter evalParameter;
    std::map<QString, QJsonValue> unitParameters;
};

/// A classifier's evaluation sets: the units of each object class, in order.
struct EvalSetsSettings
{
    std::map<ObjectClass::Value, std::vector<EvalUnitDescription>> evalSets;
};

} // namespace orvexcore

/// Returns when \a object holds \a key (a null value counts); throws exception::json::MissingNode
/// carrying the key otherwise.
void checkKeyPresence(const QJsonObject& object, const QString& key);

template<>
QJsonValue ToJsonConverter<orvexcore::EvalUnitDescription>::convert(const orvexcore::EvalUnitDescription& unit);
template<>
orvexcore::EvalUnitDescription FromJsonConverter<orvexcore::EvalUnitDescription>::get(const QJsonValue& json);
template<>
QJsonValue ToJsonConverter<orvexcore::EvalSetsSettings>::convert(const orvexcore::EvalSetsSettings& settings);
/// Members are keyed by object class key text. The classifier editor's own "name" member is passed
/// over; any other key that names no class fails with exception::InvalidValue.
template<>
orvexcore::EvalSetsSettings FromJsonConverter<orvexcore::EvalSetsSettings>::get(const QJsonValue& json);
