#pragma once

#include <json/JsonParser>

#include <QJsonObject>
#include <QString>

#include <utility>

namespace orvexcore {
namespace detail {

/// The value type's own inequality; for an optional, absent against present differs too.
template<typename T>
bool differs(const T& left, const T& right)
{
    return left != right;
}

/// Stores \a value in \a field when it differs and then emits \a signal of \a holder with the
/// stored value; true when it did.
template<typename Field, typename Value, typename Holder, typename Signal>
bool storeAndAnnounce(Field& field, Value&& value, Holder* holder, Signal signal)
{
    if (!differs<Field>(field, value))
        return false;
    field = std::forward<Value>(value);
    emit(holder->*signal)(field);
    return true;
}

/// The same with the "data" member of a device service's message, read as the field's type.
/// Reading comes first: a message that cannot be read throws the kit's JSON exception and
/// changes nothing.
template<typename Field, typename Holder, typename Signal>
bool readAndAnnounce(Field& field, const QJsonObject& message, Holder* holder, Signal signal)
{
    return storeAndAnnounce(field, json::fromObject<Field>(message, QStringLiteral("data")), holder, signal);
}

} // namespace detail
} // namespace orvexcore
