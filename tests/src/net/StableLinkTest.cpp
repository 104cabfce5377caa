#include <zeltnet/StableLink>

#include "TestSupport.h"

#include <exception/ConversionError>

#include <gtest/gtest.h>

using zelt::net::StableLinkState;
using zelt::net::StableLinkStateQt;

TEST(StableLinkStateQt, NamesAndDisplayTextsOfEveryValue)
{
    const struct
    {
        StableLinkState state;
        const char* name;
        const char* display;
    } cases[] = {
        {StableLinkState::OFFLINE, "OFFLINE", "Offline"},
        {StableLinkState::DISCONNECTED, "DISCONNECTED", "Disconnected"},
        {StableLinkState::CONNECTING, "CONNECTING", "Connecting"},
        {StableLinkState::CONNECTED, "CONNECTED", "Connected"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // QML shows a link's state through its number.
        const auto value = static_cast<StableLinkStateQt::Value>(static_cast<int>(c.state));
        EXPECT_EQ(StableLinkStateQt::toQString(value), QString::fromLatin1(c.name));
        EXPECT_EQ(StableLinkStateQt::toDisplayString(value), QString::fromLatin1(c.display));
        EXPECT_EQ(StableLinkStateQt::fromQString(StableLinkStateQt::toQString(value)), value);
    }
}

TEST(StableLinkStateQt, NumbersWithoutEnumeratorGiveNoNameAndInvalidValue)
{
    for (const int number : {4, 7, -1, -2147483647 - 1}) {
        SCOPED_TRACE(number);
        const auto value = static_cast<StableLinkStateQt::Value>(number);
        EXPECT_EQ(StableLinkStateQt::toDisplayString(value), QStringLiteral("Invalid value"));
        EXPECT_TRUE(StableLinkStateQt::toQString(value).isEmpty());
    }
}

TEST(StableLinkStateQt, OnlyExactNamesConvert)
{
    EXPECT_EQ(StableLinkStateQt::fromQString(QStringLiteral("CONNECTING")), StableLinkStateQt::Value::CONNECTING);
    for (const char* text : {"connecting", "Connecting", "", " CONNECTING", "CONNECTING "}) {
        SCOPED_TRACE(text);
        const auto error = zelttest::expectThrow<exception::ConversionError>(
            [&] { StableLinkStateQt::fromQString(QString::fromLatin1(text)); });
        ASSERT_TRUE(error);
        EXPECT_EQ(zelttest::errorItem<exception::StringValue>(*error), std::string(text));
    }
}
