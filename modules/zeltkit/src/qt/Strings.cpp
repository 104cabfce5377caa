#include <qt/Strings>

#include <iterator>

namespace strings {

std::string toUtf8(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

QString fromUtf8(const std::string& text)
{
    // Read as a zero-terminated text on purpose: decoding stops at the first zero byte.
    return QString::fromUtf8(text.c_str());
}

} // namespace strings

std::ostream& operator<<(std::ostream& stream, const QString& text)
{
    return stream << strings::toUtf8(text);
}

std::istream& operator>>(std::istream& stream, QString& text)
{
    const std::string bytes{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
    text = strings::fromUtf8(bytes);
    return stream;
}
