#include "CoreTestSupport.h"

#include "core/tracks/EvalSetsSettings.h"
#include "core/tracks/FiltrationSettings.h"

#include <exception/InvalidValue>

using namespace zelttest;
using orvexcore::EvalSetsSettings;
using orvexcore::EvalUnitDescription;
using orvexcore::FiltrationSettings;
using orvexcore::ObjectClass;

TEST(EvalUnit, TextForms)
{
    EXPECT_EQ(EvalUnitDescription::typeToString(EvalUnitDescription::LINEAR_WEIGHT), QStringLiteral("linear_weight"));
    EXPECT_EQ(EvalUnitDescription::typeFromString(QStringLiteral("threshold")), EvalUnitDescription::THRESHOLD);
    EXPECT_EQ(EvalUnitDescription::parameterToString(EvalUnitDescription::GROUND_VELOCITY), QStringLiteral("ground_velocity"));
    EXPECT_EQ(EvalUnitDescription::parameterFromString(QStringLiteral("altitude")), EvalUnitDescription::ALTITUDE);
    for (const char* text : {"THRESHOLD", " threshold", ""})
        expectThrow<exception::InvalidValue>([&] { EvalUnitDescription::typeFromString(QString::fromLatin1(text)); });
    expectThrow<exception::InvalidValue>([] { EvalUnitDescription::parameterFromString(QStringLiteral("Amplitude")); });
    expectThrow<exception::InvalidValue>([] { EvalUnitDescription::typeToString(static_cast<EvalUnitDescription::Type>(2)); });
    expectThrow<exception::InvalidValue>([] { EvalUnitDescription::parameterToString(static_cast<EvalUnitDescription::Parameter>(4)); });
}

TEST(EvalUnit, ReadKeepsOnlyTheKeysOfItsType)
{
    const auto unit = json::fromValue<EvalUnitDescription>(jsonValue(
        R"({"type": "threshold", "parameter": "amplitude", "threshold": -12, "result": 1.5, "compare": "less", "mean": 3, "other": 1})"));
    EXPECT_EQ(unit.type, EvalUnitDescription::THRESHOLD);
    EXPECT_EQ(unit.evalParameter, EvalUnitDescription::AMPLITUDE);
    ASSERT_EQ(unit.unitParameters.size(), 3u);
    EXPECT_EQ(unit.unitParameters.at(QStringLiteral("compare")), QJsonValue(QStringLiteral("less")));
    EXPECT_EQ(compactJson(json::toValue(unit)),
              R"({"compare":"less","parameter":"amplitude","result":1.5,"threshold":-12,"type":"threshold"})");

    // Values of the type's keys are carried unchecked, null included.
    const auto weight = json::fromValue<EvalUnitDescription>(
        jsonValue(R"({"type": "linear_weight", "parameter": "elevation", "mean": null, "range": {"a": 1}, "coeff": "x"})"));
    EXPECT_TRUE(weight.unitParameters.at(QStringLiteral("mean")).isNull());
    EXPECT_EQ(compactJson(json::toValue(weight)),
              R"({"coeff":"x","mean":null,"parameter":"elevation","range":{"a":1},"type":"linear_weight"})");
}

TEST(EvalUnit, ReadFailures)
{
    const auto read = [](const char* text) { return [text] { json::fromValue<EvalUnitDescription>(jsonValue(text)); }; };
    expectJsonFailure<exception::json::MissingNode>(read(R"({"type": "linear_weight", "parameter": "amplitude", "mean": 1})"),
                                                    QStringLiteral("range"));
    expectJsonFailure<exception::json::MissingNode>(read(R"({"type": "threshold", "parameter": "amplitude", "threshold": 1, "result": 1})"),
                                                    QStringLiteral("compare"));
    expectJsonFailure<exception::json::UnexpectedType>(read(R"({"type": 1, "parameter": "amplitude"})"), QStringLiteral("type"));
    expectJsonFailure<exception::json::MissingNode>(read(R"({"type": "threshold"})"), QStringLiteral("parameter"));
    expectJsonFailure<exception::InvalidValue>(read(R"({"type": "THRESHOLD", "parameter": "amplitude"})"), QString());
    expectJsonFailure<exception::InvalidValue>(read(R"({"type": " threshold", "parameter": "amplitude"})"), QString());
    // The type is read and converted before the parameter is looked at.
    expectJsonFailure<exception::InvalidValue>(read(R"({"type": "sum"})"), QString());
    expectJsonFailure<exception::json::UnexpectedType>(read("[]"), QString());
}

TEST(EvalSets, ReadAndWrite)
{
    EXPECT_TRUE(json::fromValue<EvalSetsSettings>(jsonValue("{}")).evalSets.empty());
    EXPECT_EQ(compactJson(json::toValue(EvalSetsSettings())), "{}");

    const auto sets = json::fromValue<EvalSetsSettings>(jsonValue(R"({
        "name": "summer",
        "drone": [{"type": "threshold", "parameter": "amplitude", "threshold": 1, "result": 2, "compare": "greater"},
                  {"type": "linear_weight", "parameter": "altitude", "mean": 1, "range": 2, "coeff": 0.5}],
        "car": [], "truck": 3, "human": "x", "tree": {}, "false_alarm": null})"));
    ASSERT_EQ(sets.evalSets.size(), 6u);
    ASSERT_EQ(sets.evalSets.at(ObjectClass::DRONE).size(), 2u);
    EXPECT_EQ(sets.evalSets.at(ObjectClass::DRONE).at(1).type, EvalUnitDescription::LINEAR_WEIGHT);
    for (ObjectClass::Value empty : {ObjectClass::CAR, ObjectClass::TRUCK, ObjectClass::HUMAN, ObjectClass::TREE, ObjectClass::FALSE_ALARM})
        EXPECT_TRUE(sets.evalSets.at(empty).empty());

    const QJsonObject written = json::toValue(sets).toObject();
    EXPECT_FALSE(written.contains(QStringLiteral("name")));
    EXPECT_EQ(compactJson(written.value(QStringLiteral("truck"))), "[]");
    const auto again = json::fromValue<EvalSetsSettings>(written);
    EXPECT_EQ(json::toValue(again), QJsonValue(written));
    EXPECT_EQ(again.evalSets.at(ObjectClass::DRONE).at(0).evalParameter, EvalUnitDescription::AMPLITUDE);
}

TEST(EvalSets, ReadFailsAsAWhole)
{
    for (const char* text : {R"({"Drone": []})", R"({"DRONE": []})", R"({"bird": []})"})
        expectThrow<exception::InvalidValue>([&] { json::fromValue<EvalSetsSettings>(jsonValue(text)); });
    expectJsonFailure<exception::json::MissingNode>(
        [] {
            json::fromValue<EvalSetsSettings>(jsonValue(R"({"car": [], "tree": [{"type": "threshold", "parameter": "amplitude"}]})"));
        },
        QStringLiteral("threshold"));
    expectThrow<exception::json::UnexpectedType>([] { json::fromValue<EvalSetsSettings>(jsonValue("[]")); });
    EvalSetsSettings unwritable;
    unwritable.evalSets[static_cast<ObjectClass::Value>(7)] = {};
    expectThrow<exception::InvalidValue>([&] { json::toValue(unwritable); });
}

namespace {

FiltrationSettings sampleFiltration()
{
    FiltrationSettings settings;
    settings.filtration = {{ObjectClass::DRONE, true}, {ObjectClass::HUMAN, false}};
    settings.zoneFiltration[3] = {false, true};
    settings.zoneFiltration[1] = {true, true};
    settings.minMeasuresCount = 5;
    return settings;
}

} // namespace

TEST(Filtration, JsonForm)
{
    FiltrationSettings settings;
    settings.filtration = {{ObjectClass::DRONE, true}, {ObjectClass::HUMAN, false}};
    settings.zoneFiltration[3] = {false, true};
    settings.minMeasuresCount = 5;
    EXPECT_EQ(compactJson(json::toValue(settings)),
              R"({"filtration":{"drone":true,"human":false},"min_measures_count":5,)"
              R"("zone_filtration":[{"first":3,"second":{"check_current_position":true,"check_start_position":false}}]})");
    EXPECT_EQ(json::fromValue<FiltrationSettings>(json::toValue(sampleFiltration())), sampleFiltration());

    FiltrationSettings noZones = sampleFiltration();
    noZones.zoneFiltration.clear();
    EXPECT_EQ(compactJson(json::toValue(noZones).toObject().value(QStringLiteral("zone_filtration"))), "[]");
    EXPECT_EQ(json::fromValue<FiltrationSettings>(json::toValue(noZones)), noZones);

    const auto read = json::fromValue<FiltrationSettings>(jsonValue(R"({"filtration": {}, "min_measures_count": 2,
        "zone_filtration": [{"first": 2.7, "second": {"check_start_position": 1, "check_current_position": 0}},
                            {"first": 2, "second": {"check_start_position": false, "check_current_position": true}}]})"));
    ASSERT_EQ(read.zoneFiltration.size(), 1u);
    EXPECT_EQ(read.zoneFiltration.at(2), (FiltrationSettings::ZoneFiltrationSettings{true, false}));
}

TEST(Filtration, Comparison)
{
    FiltrationSettings oneFlag = sampleFiltration();
    oneFlag.zoneFiltration[3].checkStartPosition = true;
    EXPECT_NE(oneFlag, sampleFiltration());
    FiltrationSettings extraZone = sampleFiltration();
    extraZone.zoneFiltration[4] = {false, false};
    EXPECT_NE(extraZone, sampleFiltration());
    FiltrationSettings otherCount = sampleFiltration();
    otherCount.minMeasuresCount = 6;
    EXPECT_NE(otherCount, sampleFiltration());
    // The order of the entries in the JSON array does not matter.
    const auto reordered = json::fromValue<FiltrationSettings>(jsonValue(R"({"filtration": {"human": false, "drone": true},
        "min_measures_count": 5,
        "zone_filtration": [{"first": 3, "second": {"check_start_position": false, "check_current_position": true}},
                            {"first": 1, "second": {"check_start_position": true, "check_current_position": true}}]})"));
    EXPECT_EQ(reordered, sampleFiltration());
    EXPECT_FALSE(reordered != sampleFiltration());
}

TEST(Filtration, ReadFailures)
{
    const auto read = [](const char* zones) {
        return [zones] {
            json::fromValue<FiltrationSettings>(jsonValue(
                (std::string(R"({"filtration": {}, "min_measures_count": 1, "zone_filtration": )") + zones + "}").c_str()));
        };
    };
    expectJsonFailure<exception::json::MissingNode>(
        read(R"([{"first": 1, "second": {"check_start_position": true, "check_current_position": true}},
                 {"first": 2, "second": {"check_start_position": true}}])"),
        QStringLiteral("zone_filtration > 1 > second > check_current_position"));
    expectJsonFailure<exception::json::UnexpectedType>(read(R"([{"first": "2", "second": {}}])"),
                                                       QStringLiteral("zone_filtration > 0 > first"));
    expectJsonFailure<exception::json::UnexpectedType>(
        read(R"([{"first": 2, "second": {"check_start_position": "true", "check_current_position": true}}])"),
        QStringLiteral("zone_filtration > 0 > second > check_start_position"));
    expectJsonFailure<exception::json::MissingNode>(read("[5]"), QStringLiteral("zone_filtration > 0 > first"));
    expectJsonFailure<exception::json::UnexpectedType>(read("{}"), QStringLiteral("zone_filtration"));
    expectJsonFailure<exception::json::MissingNode>(
        [] { json::fromValue<FiltrationSettings>(jsonValue(R"({"filtration": {}, "zone_filtration": []})")); },
        QStringLiteral("min_measures_count"));
    expectThrow<exception::InvalidValue>(
        [] { json::fromValue<FiltrationSettings>(jsonValue(R"({"filtration": {"bird": true}, "zone_filtration": [], "min_measures_count": 1})")); });
}
