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

TEST(MetaEnum, FromStringTakesTheBareKeyAlone)
{
    // Device answers are read through here: anything but the bare key must be refused, however
    // Qt's own lookup would read it.
    struct Case
    {
        QString text;
        bool accepted;
    };
    const Case visibility[] = {
        {QStringLiteral("FullScreen"), true},
        {QStringLiteral("QWindow::FullScreen"), false},
        {QStringLiteral("::FullScreen"), false},
        {QStringLiteral("Visibility::FullScreen"), false},
        {QStringLiteral("QWindow::Visibility::FullScreen"), false},
        {QString::fromLatin1("FullScreen\0", 11), false},
        {QString::fromLatin1("FullScreen\0junk", 15), false},
        {QString::fromLatin1("\0FullScreen", 11), false},
        {QStringLiteral(" FullScreen"), false},
        {QStringLiteral("FullScreen "), false},
        {QStringLiteral("\tFullScreen"), false},
        {QStringLiteral("FullScreen\n"), false},
        {QStringLiteral("5"), false},
        {QStringLiteral("0x5"), false},
        {QStringLiteral("05"), false},
        {QStringLiteral("-1"), false},
        {QStringLiteral("0"), false},
        {QStringLiteral("Hidden"), true},
    };
    for (const Case& c : visibility) {
        SCOPED_TRACE(c.text.toUtf8().toPercentEncoding().toStdString());
        if (c.accepted) {
            EXPECT_EQ(qt::metaEnumToString(qt::metaEnumFromString<QWindow::Visibility>(c.text)), c.text);
            continue;
        }
        const auto error
            = expectThrow<exception::ConversionError>([&] { qt::metaEnumFromString<QWindow::Visibility>(c.text); });
        EXPECT_TRUE(error);
        if (error) {
            EXPECT_EQ(errorItem<exception::StringValue>(*error), strings::toUtf8(c.text));
        }
    }

    // An enumeration of a namespace, qualified by the namespace and by the enumeration.
    const Case twins[] = {
        {QStringLiteral("Third"), true},
        {QStringLiteral("metaenumtest::Third"), false},
        {QStringLiteral("metaenumtest::Twins::Third"), false},
        {QStringLiteral("Twins::Third"), false},
        {QString::fromLatin1("Third\0Second", 12), false},
        {QStringLiteral("3"), false},
    };
    for (const Case& c : twins) {
        SCOPED_TRACE(c.text.toUtf8().toPercentEncoding().toStdString());
        if (c.accepted) {
            EXPECT_EQ(qt::metaEnumFromString<metaenumtest::Twins>(c.text), metaenumtest::Twins::Third);
            continue;
        }
        EXPECT_TRUE(
            expectThrow<exception::ConversionError>([&] { qt::metaEnumFromString<metaenumtest::Twins>(c.text); }));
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
