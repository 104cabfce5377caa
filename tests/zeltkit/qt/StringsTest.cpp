#include <exception/InvalidPath>
#include <qt/Files>
#include <qt/Strings>

#include "TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <iomanip>
#include <sstream>

using namespace zelttest;

TEST(Strings, Utf8KeepsEmbeddedZeroOnTheWayOut)
{
    const QString text = QStringLiteral("ab") + QChar(0) + QStringLiteral("cd");
    const std::string bytes = strings::toUtf8(text);
    ASSERT_EQ(bytes.size(), 5u);
    EXPECT_EQ(bytes[2], '\0');
}

TEST(Strings, Utf8StopsAtZeroOnTheWayIn)
{
    const std::string bytes("ab\0cd", 5);
    EXPECT_EQ(strings::fromUtf8(bytes), QStringLiteral("ab"));
}

TEST(Strings, RoundTrip)
{
    for (const QString& text : {QString(), QStringLiteral("plain"), QString::fromUtf8("Радар ✓ 雷达")})
        EXPECT_EQ(strings::fromUtf8(strings::toUtf8(text)), text);
}

TEST(Strings, OutputWidthCountsUtf8Bytes)
{
    struct Case
    {
        QString text;
        std::string expected;
    };
    const Case cases[] = {
        {QStringLiteral("abc"), "*******abc"},
        {QString::fromUtf8("абв"), "****абв"},
    };
    for (const Case& c : cases) {
        std::ostringstream stream;
        stream << std::setw(10) << std::setfill('*') << std::right << c.text << c.text;
        EXPECT_EQ(stream.str(), c.expected + strings::toUtf8(c.text));
    }
}

TEST(Strings, InputTakesEverythingLeft)
{
    std::istringstream stream("two words\n");
    QString text = QStringLiteral("old");
    stream >> text;
    EXPECT_EQ(text, QStringLiteral("two words\n"));

    stream >> text;
    EXPECT_TRUE(text.isEmpty());
}

TEST(Files, LoadUtf8File)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    const QString missing = dir.filePath(QStringLiteral("missing.txt"));
    const auto error = expectThrow<exception::InvalidPath>([&] { qt::loadUtf8File(missing); });
    ASSERT_TRUE(error);
    EXPECT_EQ(errorItem<exception::PathInfo>(*error), strings::toUtf8(missing));

    const QString empty = dir.filePath(QStringLiteral("empty.txt"));
    writeFile(empty, QByteArray());
    EXPECT_TRUE(qt::loadUtf8File(empty).isEmpty());

    const QString bom = dir.filePath(QStringLiteral("bom.txt"));
    writeFile(bom, QByteArray("\xEF\xBB\xBF") + QString::fromUtf8("Ёж\r\nline").toUtf8());
    EXPECT_EQ(qt::loadUtf8File(bom), QString::fromUtf8("Ёж\nline"));

    const QString utf16 = dir.filePath(QStringLiteral("utf16.txt"));
    writeFile(utf16, QByteArray("\xFF\xFE" "a\0b\0", 6));
    EXPECT_EQ(qt::loadUtf8File(utf16), QStringLiteral("ab"));
}
