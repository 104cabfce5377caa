#pragma once

#include <QMetaEnum>
#include <QMetaObject>
#include <QString>

#include <cstddef>

namespace orvexcore {
namespace detail {

/// The name of \a value in the enumeration "Value" of \a Holder; null for a number without one.
template<typename Holder>
QString enumeratorName(typename Holder::Value value)
{
    const QMetaObject& metaObject = Holder::staticMetaObject;
    const QMetaEnum values = metaObject.enumerator(metaObject.indexOfEnumerator("Value"));
    return QString::fromLatin1(values.valueToKey(static_cast<int>(value)));
}

/// The display text of \a value from \a texts (indexed by number), translated now in the
/// holder's context; "Invalid value" for a number past the table, negative numbers included.
template<typename Holder, std::size_t Count>
QString holderDisplayText(const char* const (&texts)[Count], typename Holder::Value value)
{
    const auto index = static_cast<quint32>(value);
    if (index >= Count)
        return Holder::tr("Invalid value");
    return Holder::tr(texts[index]);
}

} // namespace detail
} // namespace orvexcore
