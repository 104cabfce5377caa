#include <zeltnet/StableLink>

#include <qt/MetaEnum>

#include <iterator>

namespace zelt {
namespace net {

namespace {

// Indexed by the value's number.
const char* const displayTexts[] = {
    QT_TRANSLATE_NOOP("zelt::net::StableLinkStateQt", "Offline"),
    QT_TRANSLATE_NOOP("zelt::net::StableLinkStateQt", "Disconnected"),
    QT_TRANSLATE_NOOP("zelt::net::StableLinkStateQt", "Connecting"),
    QT_TRANSLATE_NOOP("zelt::net::StableLinkStateQt", "Connected"),
};

} // namespace

StableLinkSignals::StableLinkSignals(QObject* parent)
    : QObject(parent)
{ }

StableLinkStateQt::StableLinkStateQt(QObject* parent)
    : QObject(parent)
{ }

StableLinkStateQt::Value StableLinkStateQt::fromQString(const QString& text)
{
    return qt::metaEnumFromString<Value>(text);
}

QString StableLinkStateQt::toQString(Value value)
{
    return qt::metaEnumToString(value);
}

QString StableLinkStateQt::toDisplayString(Value value)
{
    // Unsigned, so that a negative number falls past the table too.
    const auto index = static_cast<std::uint32_t>(value);
    if (index >= std::size(displayTexts))
        return tr("Invalid value");
    return tr(displayTexts[index]);
}

StableLink::~StableLink() = default;

} // namespace net
} // namespace zelt
