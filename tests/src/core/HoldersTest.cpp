#include "CoreTestSupport.h"

#include "core/alarm/AlarmLevel.h"
#include "core/properties/ConnectionState.h"
#include "core/properties/OperationResult.h"
#include "core/properties/SynchronizationState.h"
#include "core/properties/UnitCondition.h"
#include "core/tracks/ObjectClass.h"

#include <exception/InvalidValue>

#include <QMetaMethod>

using namespace zelttest;
using orvexcore::AlarmLevel;
using orvexcore::ObjectClass;

TEST(ObjectClass, KeyTextsAndDisplayNames)
{
    struct Row
    {
        ObjectClass::Value value;
        quint32 number;
        const char* key;
        const char* display;
    };
    const Row rows[] = {{ObjectClass::DRONE, 100, "drone", "Drone"},
                        {ObjectClass::CAR, 101, "car", "Car"},
                        {ObjectClass::TRUCK, 102, "truck", "Truck"},
                        {ObjectClass::HUMAN, 103, "human", "Human"},
                        {ObjectClass::TREE, 104, "tree", "Tree"},
                        {ObjectClass::FALSE_ALARM, 200, "false_alarm", "False alarm"},
                        {ObjectClass::UNDEFINED, 255, "undefined", "Undefined"}};
    for (const Row& row : rows) {
        EXPECT_EQ(quint32(row.value), row.number);
        EXPECT_EQ(ObjectClass::toString(row.value), QString::fromUtf8(row.key));
        EXPECT_EQ(ObjectClass::toQString(row.value), QString::fromUtf8(row.key));
        EXPECT_EQ(ObjectClass::toDisplayString(row.value), QString::fromUtf8(row.display));
        EXPECT_EQ(ObjectClass::fromString(QString::fromUtf8(row.key)), row.value);
    }
    for (const char* text : {"False alarm", "FALSE_ALARM", "Drone", " drone", ""})
        expectThrow<exception::InvalidValue>([&] { ObjectClass::fromString(QString::fromUtf8(text)); });
    const auto stray = static_cast<ObjectClass::Value>(105);
    expectThrow<exception::InvalidValue>([&] { ObjectClass::toString(stray); });
    expectThrow<exception::InvalidValue>([&] { ObjectClass::toDisplayString(stray); });
}

TEST(ObjectClass, ListOffersUndefinedOnlyWhenAsked)
{
    const auto without = ObjectClass::list(false);
    ASSERT_EQ(without.size(), 6u);
    EXPECT_EQ(without.front(), ObjectClass::DRONE);
    EXPECT_EQ(without.back(), ObjectClass::FALSE_ALARM);
    const auto with = ObjectClass::list(true);
    ASSERT_EQ(with.size(), 7u);
    EXPECT_EQ(with.back(), ObjectClass::UNDEFINED);
}

TEST(ObjectClass, SingleClassJsonIsTheEnumeratorName)
{
    EXPECT_EQ(json::toValue(ObjectClass::FALSE_ALARM), QJsonValue(QStringLiteral("FALSE_ALARM")));
    EXPECT_EQ(json::fromValue<ObjectClass::Value>(QJsonValue(QStringLiteral("DRONE"))), ObjectClass::DRONE);
    for (const char* text : {"false_alarm", "Drone"})
        expectThrow<exception::ConversionError>([&] { json::fromValue<ObjectClass::Value>(QJsonValue(QString::fromUtf8(text))); });
    expectThrow<exception::json::UnexpectedType>([] { json::fromValue<ObjectClass::Value>(QJsonValue(100)); });
}

TEST(ObjectClass, ChecksJson)
{
    const ObjectClass::Checks empty;
    EXPECT_EQ(compactJson(json::toValue(empty)), "{}");
    EXPECT_TRUE(json::fromValue<ObjectClass::Checks>(jsonValue("{}")).empty());

    const ObjectClass::Checks checks{{ObjectClass::CAR, false}, {ObjectClass::DRONE, true}, {ObjectClass::FALSE_ALARM, true}};
    EXPECT_EQ(compactJson(json::toValue(checks)), R"({"car":false,"drone":true,"false_alarm":true})");
    EXPECT_EQ(json::fromValue<ObjectClass::Checks>(json::toValue(checks)), checks);

    // Anything but a JSON boolean reads as unchecked.
    const auto read = json::fromValue<ObjectClass::Checks>(jsonValue(R"({"drone": true, "car": 1, "human": null})"));
    EXPECT_EQ(read, (ObjectClass::Checks{{ObjectClass::DRONE, true}, {ObjectClass::CAR, false}, {ObjectClass::HUMAN, false}}));

    expectThrow<exception::InvalidValue>([] { json::fromValue<ObjectClass::Checks>(jsonValue(R"({"drone": true, "bird": true})")); });
    expectThrow<exception::json::UnexpectedType>([] { json::fromValue<ObjectClass::Checks>(jsonValue("[]")); });
    expectThrow<exception::json::UnexpectedType>([] { json::fromValue<ObjectClass::Checks>(jsonValue(R"("drone")")); });
    expectThrow<exception::InvalidValue>([] {
        json::toValue(ObjectClass::Checks{{static_cast<ObjectClass::Value>(7), true}});
    });
}

TEST(ObjectClass, MetaObjectNamesTheValueTypeForQml)
{
    const QMetaObject& meta = ObjectClass::staticMetaObject;
    EXPECT_STREQ(meta.className(), "orvexcore::ObjectClass");
    ASSERT_EQ(meta.methodCount() - meta.methodOffset(), 3);
    const QMetaMethod fromString = meta.method(meta.methodOffset());
    EXPECT_EQ(fromString.methodSignature(), QByteArray("fromString(QString)"));
    EXPECT_STREQ(fromString.typeName(), "ObjectClass::Value");
    EXPECT_EQ(meta.method(meta.methodOffset() + 1).methodSignature(), QByteArray("toQString(ObjectClass::Value)"));
    EXPECT_EQ(meta.method(meta.methodOffset() + 2).methodSignature(), QByteArray("toDisplayString(ObjectClass::Value)"));
}

template<typename Holder>
void expectHolderTexts(const std::vector<std::pair<const char*, const char*>>& rows)
{
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto value = static_cast<typename Holder::Value>(i);
        EXPECT_EQ(Holder::toQString(value), QString::fromLatin1(rows[i].first));
        EXPECT_EQ(Holder::fromQString(QString::fromLatin1(rows[i].first)), value);
        EXPECT_EQ(Holder::toDisplayString(value), QString::fromLatin1(rows[i].second));
    }
    const auto stray = static_cast<typename Holder::Value>(rows.size());
    EXPECT_TRUE(Holder::toQString(stray).isEmpty());
    EXPECT_EQ(Holder::toDisplayString(stray), QStringLiteral("Invalid value"));
    EXPECT_EQ(Holder::toDisplayString(static_cast<typename Holder::Value>(-1)), QStringLiteral("Invalid value"));
}

TEST(StateHolders, NamesDisplayTextsAndInvalidValues)
{
    expectHolderTexts<orvexcore::ConnectionState>(
        {{"DISCONNECTED", "Disconnected"}, {"CONNECTING", "Connecting"}, {"CONNECTED", "Connected"}});
    expectHolderTexts<orvexcore::OperationResult>(
        {{"UNKNOWN", "Unknown"}, {"SUCCESS", "Success"}, {"UNAUTHORIZED", "Unauthorized"}, {"NOT_PERMITTED", "Not permitted"}});
    expectHolderTexts<orvexcore::SynchronizationState>({{"UNKNOWN", "Unknown"},
                                                        {"SYNCHRONIZED", "Synchronized"},
                                                        {"WAIT_CONFIRM", "Wait confirmation"},
                                                        {"CONFIRMED", "Confirmed"},
                                                        {"DIFFERENT", "Different"},
                                                        {"NOT_PERMITTED", "Not permitted"}});
    expectHolderTexts<orvexcore::UnitCondition>(
        {{"NORMAL", "Normal"}, {"INTERFERENCE", "Interference"}, {"CRITICAL", "Critical"}, {"FAILURE", "Failure"}});
}

TEST(StateHolders, FromQStringNeedsTheExactName)
{
    EXPECT_EQ(orvexcore::OperationResult::fromQString(QStringLiteral("NOT_PERMITTED")), 3u);
    for (const char* text : {"not_permitted", "Not permitted", "3", ""}) {
        const auto error = expectThrow<exception::ConversionError>(
            [&] { orvexcore::OperationResult::fromQString(QString::fromUtf8(text)); });
        if (error) {
            EXPECT_EQ(errorItem<exception::StringValue>(*error).value_or("?"), text);
        }
    }
}

TEST(StateHolders, MetaObjectsUseTheRegisteredValueNames)
{
    const QMetaObject& connection = orvexcore::ConnectionState::staticMetaObject;
    EXPECT_EQ(connection.method(connection.methodOffset() + 1).methodSignature(),
              QByteArray("toQString(orvexcore::ConnectionState::Value)"));
    const QMetaObject& unit = orvexcore::UnitCondition::staticMetaObject;
    EXPECT_STREQ(unit.className(), "orvexcore::UnitCondition");
    EXPECT_EQ(unit.method(unit.methodOffset()).methodSignature(), QByteArray("fromQString(QString)"));
    EXPECT_STREQ(unit.method(unit.methodOffset()).typeName(), "UnitCondition::Value");
    EXPECT_EQ(unit.method(unit.methodOffset() + 2).methodSignature(), QByteArray("toDisplayString(UnitCondition::Value)"));
}

TEST(StateHolders, ConnectionStateFromJson)
{
    const QString data = QStringLiteral("data");
    using State = orvexcore::ConnectionState::Value;
    EXPECT_EQ(json::fromObject<State>(jsonObject(R"({"data": "CONNECTING"})"), data), orvexcore::ConnectionState::CONNECTING);
    expectJsonFailure<exception::json::UnexpectedType>([&] { json::fromObject<State>(jsonObject(R"({"data": 1})"), data); }, data);
    expectJsonFailure<exception::json::UnexpectedType>([&] { json::fromObject<State>(jsonObject(R"({"data": null})"), data); }, data);
    expectJsonFailure<exception::json::MissingNode>([&] { json::fromObject<State>(jsonObject("{}"), data); }, data);
    const auto error = expectThrow<exception::ConversionError>(
        [&] { json::fromObject<State>(jsonObject(R"({"data": "connected"})"), data); });
    if (error) {
        EXPECT_EQ(errorItem<exception::StringValue>(*error).value_or(""), "connected");
        EXPECT_EQ(errorItem<exception::json::Key>(*error).value_or(QString()), data);
    }
}

TEST(AlarmLevel, DictionaryKeysAndDisplayTexts)
{
    EXPECT_EQ(AlarmLevel::fromString(QStringLiteral("high")), AlarmLevel::HIGH);
    EXPECT_EQ(AlarmLevel::toQString(AlarmLevel::CRITICAL), QStringLiteral("critical"));
    EXPECT_EQ(AlarmLevel::toString(AlarmLevel::NONE), QStringLiteral("none"));
    EXPECT_EQ(AlarmLevel::toDisplayString(AlarmLevel::MEDIUM), QStringLiteral("Medium"));
    for (const char* text : {"HIGH", "High", ""})
        expectThrow<exception::InvalidValue>([&] { AlarmLevel::fromString(QString::fromUtf8(text)); });
    const auto stray = static_cast<AlarmLevel::Value>(7);
    expectThrow<exception::InvalidValue>([&] { AlarmLevel::toString(stray); });
    expectThrow<exception::InvalidValue>([&] { AlarmLevel::toQString(stray); });
    expectThrow<exception::InvalidValue>([&] { AlarmLevel::toDisplayString(stray); });
    EXPECT_EQ(json::toValue(AlarmLevel::HIGH), QJsonValue(QStringLiteral("HIGH")));
    expectThrow<exception::ConversionError>([] { json::fromValue<AlarmLevel::Value>(QJsonValue(QStringLiteral("high"))); });
}
