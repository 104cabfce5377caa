#include <qt/Base64>

#include <QByteArray>

#include <gtest/gtest.h>

namespace {

QByteArray encoded(const QByteArray& bytes)
{
    QByteArray text(int(base64::encodedSize(std::size_t(bytes.size()))), Qt::Uninitialized);
    base64::encode(bytes.constData(), std::size_t(bytes.size()), text.data());
    return text;
}

/// The decoded bytes, or "<refused>".
QByteArray decoded(const QByteArray& text)
{
    QByteArray bytes(text.size() / 4 * 3, Qt::Uninitialized);
    const std::ptrdiff_t written = base64::decode(text.constData(), std::size_t(text.size()), bytes.data());
    return written < 0 ? QByteArrayLiteral("<refused>") : bytes.left(int(written));
}

} // namespace

TEST(Base64, AgreesWithQtBothWaysForEveryTailLength)
{
    QByteArray bytes;
    for (int i = 0; i < 300; ++i)
        bytes.append(char(i * 131 + 7));
    for (int size : {0, 1, 2, 3, 4, 5, 6, 299, 300}) {
        const QByteArray part = bytes.left(size);
        EXPECT_EQ(encoded(part), part.toBase64()) << size;
        EXPECT_EQ(decoded(part.toBase64()), part) << size;
    }
}

TEST(Base64, RefusesWhatIsNotStandardPaddedBase64)
{
    for (const QByteArray& text : {QByteArray("QUJD\n"), QByteArray("QUJ"), QByteArray("QU-D"), QByteArray("QU_D"),
                                   QByteArray("Q==="), QByteArray("QU=D"), QByteArray("QUJD QUJD"), QByteArray("QUJ\"")})
        EXPECT_EQ(decoded(text), "<refused>") << text.constData();
    EXPECT_EQ(decoded("QUJDRA=="), "ABCD");
    EXPECT_EQ(decoded("QUJDREU="), "ABCDE");
}
