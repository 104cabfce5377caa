#include "core/FreqLevelHistory.h"
#include "core/JammerData.h"
#include "core/devices/DeviceAuthenticationState.h"
#include "core/devices/DeviceConnectionState.h"
#include "core/devices/DeviceGeneralSettings.h"
#include "core/devices/DeviceState.h"
#include "core/utils/WaitingWithTimeout.h"

#include "TestSupport.h"

#include <exception/ConversionError>
#include <json/JsonExceptions>

#include <QBuffer>
#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

using namespace orvexcore;

namespace zelttest {

TEST(DeviceHolders, TextsAndKeys)
{
    EXPECT_EQ(DeviceConnectionState::toQString(DeviceConnectionState::CONNECTED), "CONNECTED");
    EXPECT_EQ(DeviceConnectionState::toDisplayString(static_cast<DeviceConnectionState::Value>(7)), "Invalid value");
    EXPECT_TRUE(DeviceConnectionState::toQString(static_cast<DeviceConnectionState::Value>(7)).isEmpty());
    EXPECT_THROW(DeviceConnectionState::fromString("connected"), exception::ConversionError);
    EXPECT_EQ(DeviceConnectionState::fromString("CONNECTING"), DeviceConnectionState::CONNECTING);

    EXPECT_EQ(DeviceAuthenticationState::toDisplayString(DeviceAuthenticationState::IDLE), "Not authenticated");
    EXPECT_EQ(DeviceAuthenticationState::toDisplayString(static_cast<DeviceAuthenticationState::Value>(5)),
              "Invalid value");
    EXPECT_TRUE(DeviceAuthenticationState::toQString(static_cast<DeviceAuthenticationState::Value>(5)).isEmpty());
    EXPECT_THROW(DeviceAuthenticationState::fromString("success"), exception::ConversionError);
    EXPECT_EQ(DeviceAuthenticationState::fromString("PROGRESS"), DeviceAuthenticationState::PROGRESS);

    EXPECT_EQ(DeviceState::toDisplayString(DeviceState::UNDEFINED), "Undefined");
    EXPECT_EQ(DeviceState::toDisplayString(static_cast<DeviceState::Value>(7)), "Invalid value");
    EXPECT_TRUE(DeviceState::toQString(static_cast<DeviceState::Value>(7)).isEmpty());
}

TEST(DeviceGeneralSettingsJson, ReadsWritesAndCompares)
{
    const auto settings = json::fromValue<DeviceGeneralSettings>(jsonValue(R"({"state": "OFF", "id": "dev-1"})"));
    EXPECT_EQ(settings.state, DeviceState::OFF);
    EXPECT_EQ(settings.id, "dev-1");
    EXPECT_EQ(json::toValue(settings).toObject(), jsonObject(R"({"state": "OFF", "id": "dev-1"})"));

    DeviceGeneralSettings nullId;
    DeviceGeneralSettings emptyId;
    emptyId.id = QString("");
    EXPECT_EQ(nullId, emptyId);
    emptyId.id = "x";
    EXPECT_NE(nullId, emptyId);
}

TEST(DeviceGeneralSettingsJson, Failures)
{
    struct Case
    {
        const char* text;
        const char* key;
        int kind; // 0 missing, 1 conversion, 2 type
    };
    const Case cases[] = {
        {R"({"state": "ON"})", "id", 0},
        {R"({"state": "on", "id": ""})", "state", 1},
        {R"({"state": 2, "id": ""})", "state", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            json::fromValue<DeviceGeneralSettings>(jsonValue(c.text));
            ADD_FAILURE() << "nothing thrown";
        } catch (const exception::json::MissingNode& error) {
            EXPECT_EQ(c.kind, 0);
            EXPECT_EQ(errorItem<exception::json::Key>(error).value_or(""), c.key);
        } catch (const exception::ConversionError& error) {
            EXPECT_EQ(c.kind, 1);
            EXPECT_EQ(errorItem<exception::json::Key>(error).value_or(""), c.key);
        } catch (const exception::json::UnexpectedType& error) {
            EXPECT_EQ(c.kind, 2);
            EXPECT_EQ(errorItem<exception::json::Key>(error).value_or(""), c.key);
        }
    }
}

TEST(JammerDataJson, LevelsInChannelOrder)
{
    const auto data
        = json::fromValue<JammerData>(jsonValue(R"({"levels": [1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16], "extra": 1})"));
    EXPECT_EQ(data.levels[0], 1.0);
    EXPECT_EQ(data.levels[15], 16.0);
    EXPECT_EQ(json::toValue(data).toObject().value("levels").toArray().size(), 16);
    EXPECT_EQ(json::fromValue<JammerData>(json::toValue(data)).levels, data.levels);
}

TEST(JammerDataJson, Failures)
{
    const std::pair<const char*, const char*> typeCases[] = {
        {R"({"levels": [1,2,3,4,5,6,7,8,9,10,11,12,13,14,15]})", "levels"},
        {R"({"levels": [1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17]})", "levels"},
        {R"({"levels": [1,2,3,"4",5,6,7,8,9,10,11,12,13,14,15,16]})", "levels > 3"},
        {R"({"levels": [1,2,3,null,5,6,7,8,9,10,11,12,13,14,15,16]})", "levels > 3"},
        {R"({"levels": 5})", "levels"},
        {R"({"levels": null})", "levels"},
        {R"([1])", ""},
    };
    for (const auto& [text, key] : typeCases) {
        SCOPED_TRACE(text);
        const auto error
            = expectThrow<exception::json::UnexpectedType>([&] { json::fromValue<JammerData>(jsonValue(text)); });
        if (error) {
            EXPECT_EQ(errorItem<exception::json::Key>(*error).value_or(""), key);
        }
    }
    EXPECT_THROW(json::fromValue<JammerData>(jsonValue("{}")), exception::json::MissingNode);
}

TEST(JammerDataStream, BinaryFormAndShortRead)
{
    JammerData data;
    for (std::size_t i = 0; i < data.levels.size(); ++i)
        data.levels[i] = 0.5 + static_cast<double>(i);
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << data;
    }
    ASSERT_EQ(bytes.size(), 128);
    JammerData back;
    {
        QDataStream in(bytes);
        in >> back;
    }
    EXPECT_EQ(back.levels, data.levels);

    JammerData shortRead;
    shortRead.levels.fill(9.0);
    QDataStream in(bytes.left(40));
    in >> shortRead;
    EXPECT_EQ(shortRead.levels[4], 4.5);
    EXPECT_EQ(shortRead.levels[5], 0.0);
    EXPECT_EQ(shortRead.levels[15], 0.0);
}

TEST(WaitingWithTimeoutTest, RunsQueuedCallsAndEnds)
{
    bool ran = false;
    QTimer::singleShot(0, [&] { ran = true; });
    QElapsedTimer clock;
    clock.start();
    orvex::utils::WaitingWithTimeout::wait(std::chrono::milliseconds(200));
    EXPECT_TRUE(ran);
    EXPECT_GE(clock.elapsed(), 180);
    EXPECT_LT(clock.elapsed(), 1000);

    clock.restart();
    orvex::utils::WaitingWithTimeout::wait(std::chrono::milliseconds(0));
    orvex::utils::WaitingWithTimeout::wait(std::chrono::milliseconds(-5));
    EXPECT_LT(clock.elapsed(), 500);
}

TEST(WaitingWithTimeoutTest, LoopExpiredBeforeExecStillEnds)
{
    orvex::utils::WaitingWithTimeout loop(std::chrono::milliseconds(10));
    orvex::utils::WaitingWithTimeout::wait(std::chrono::milliseconds(50));
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(loop.exec(), 0);
    EXPECT_LT(clock.elapsed(), 500);

    orvex::utils::WaitingWithTimeout early(std::chrono::milliseconds(5000));
    QTimer::singleShot(10, &early, [&] { early.exit(3); });
    EXPECT_EQ(early.exec(), 3);
}

} // namespace zelttest
