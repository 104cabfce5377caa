#include <zeltgst/RtspProtocols>

#include <gst/gst.h>

#include <QSet>
#include <QStringList>

#include <utility>
#include <vector>

namespace zelt {
namespace gst {

namespace {

// The order of this table is the order of the names in the text form.
const std::vector<std::pair<QString, RtspProtocols::Protocol>> rtspProtocolList{
    {QStringLiteral("tcp"), RtspProtocols::TCP},
    {QStringLiteral("udp"), RtspProtocols::UDP},
    {QStringLiteral("udp-mcast"), RtspProtocols::MULTICAST},
};

} // namespace

QString RtspProtocols::protocolsToString(Protocols protocols)
{
    QString text;
    for (const auto& [name, flag] : rtspProtocolList) {
        if (protocols.testFlag(flag)) {
            if (!text.isEmpty())
                text += QLatin1Char('+');
            text += name;
        }
    }
    return text;
}

RtspProtocols::Protocols RtspProtocols::parseToProtocols(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('+'), Qt::KeepEmptyParts);
    const QSet<QString> names(parts.begin(), parts.end());
    Protocols protocols;
    for (const auto& [name, flag] : rtspProtocolList) {
        if (names.contains(name))
            protocols |= flag;
    }
    return protocols;
}

qint32 RtspProtocols::protocolsToGst(Protocols protocols)
{
    return static_cast<qint32>(static_cast<quint32>(protocols) & 7u);
}

void gstInit(int& argc, char** argv)
{
    char** arguments = argv;
    gst_init(&argc, &arguments);
}

} // namespace gst
} // namespace zelt
