#include <exception/ConversionError>
#include <qt/MetaEnum>
#include <qt/Strings>

#include "TestSupport.h"

#include <QWindow>

#include <gtest/gtest.h>

using namespace zelttest;

namespace metaenumtest {
Q_NAMESPACE
enum class Twins { First = 1, Second = 1, Third = 3 };
Q_ENUM_NS(Twins)
} // namespace metaenumtest

TEST(MetaEnum, FromStringExactNameOnly)
{
    EXPECT_EQ(qt::metaEnumFromString<QWindow::Visibility>(QStringLiteral("FullScreen")), QWindow::FullScreen);

    for (const QString& bad : {QStringLiteral("fullscreen"), QStringLiteral("FullScreen "), QString(),
                               QString::fromUtf8("FullScreenЖ")}) {
        const auto error = expectThrow<exception::ConversionError>(
            [&] { qt::metaEnumFromString<QWindow::Visibility>(bad); });
        ASSERT_TRUE(error);
        EXPECT_EQ(errorItem<exception::StringValue>(*error), strings::toUtf8(bad));
        EXPECT_NE(std::string(error->what()).find("QWindow::Visibility"), std::string::npos);
    }
}

TEST(MetaEnum, RoundTripAndUnknownValue)
{
    for (auto value : {QWindow::Hidden, QWindow::AutomaticVisibility, QWindow::Windowed, QWindow::Minimized,
                       QWindow::Maximized, QWindow::FullScreen}) {
        EXPECT_EQ(qt::metaEnumFromString<QWindow::Visibility>(qt::metaEnumToString(value)), value);
    }
    EXPECT_TRUE(qt::metaEnumToString(static_cast<QWindow::Visibility>(77)).isNull());
}

TEST(MetaEnum, DuplicateValueGivesFirstName)
{
    EXPECT_EQ(qt::metaEnumToString(metaenumtest::Twins::Second), QStringLiteral("First"));
    EXPECT_EQ(qt::metaEnumFromString<metaenumtest::Twins>(QStringLiteral("Second")), metaenumtest::Twins::First);
}

#include "MetaEnumTest.moc"
