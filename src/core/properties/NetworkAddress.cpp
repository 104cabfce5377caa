#include "core/properties/NetworkAddress.h"

#include <exception/InvalidValue>

#include <QMetaType>
#include <QRegularExpression>

namespace NetworkAddress {

void registerTypes()
{
    qRegisterMetaType<QString>("NetworkAddress.Value");
}

std::tuple<QString, int> parse(const Value& address)
{
    const QRegularExpression expression(QStringLiteral("^(.+):(\\d{1,5})$"));
    const QRegularExpressionMatch match = expression.match(address);
    if (!match.hasMatch())
        BOOST_THROW_EXCEPTION(exception::InvalidValue());
    bool ok = false;
    const int port = match.captured(2).toInt(&ok, 10);
    if (!ok || port > 65535)
        BOOST_THROW_EXCEPTION(exception::InvalidValue());
    return {match.captured(1), port};
}

} // namespace NetworkAddress
