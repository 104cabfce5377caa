#pragma once

#include <QObject>
#include <QString>

#include <tuple>

/// The text form of a network address: a host, a colon and a decimal port ("radar01:8080").
/// Not to be confused with the record orvexcore::NetworkAddress.
namespace NetworkAddress {
Q_NAMESPACE

using Value = QString;

/// Registers "NetworkAddress.Value" as a meta-type name of QString.
void registerTypes();
/// Host and port of \a address: the host is everything before the last colon that only digits
/// follow (taken verbatim), the port those one to five digits. Throws exception::InvalidValue
/// when the text has no such form or the port exceeds 65535.
std::tuple<QString, int> parse(const Value& address);

} // namespace NetworkAddress
