#pragma once

#include <exception/InvalidValue>

#include <QString>

#include <vector>

namespace orvexcore {
namespace detail {

/// One row of a holder's text table: the value, its key text and its translated display text.
template<typename Value>
struct DisplayRow
{
    Value value;
    QString key;
    QString display;
};

/// The first row of \a rows whose member value equals \a value; throws exception::InvalidValue
/// (nothing attached but the place) when none does.
template<typename Row, typename Value>
const Row& rowOfValue(const std::vector<Row>& rows, const Value& value)
{
    for (const Row& row : rows) {
        if (row.value == value)
            return row;
    }
    BOOST_THROW_EXCEPTION(exception::InvalidValue());
}

/// The first row of \a rows whose member key equals \a key exactly; throws
/// exception::InvalidValue when none does.
template<typename Row>
const Row& rowOfKey(const std::vector<Row>& rows, const QString& key)
{
    for (const Row& row : rows) {
        if (row.key == key)
            return row;
    }
    BOOST_THROW_EXCEPTION(exception::InvalidValue());
}

} // namespace detail
} // namespace orvexcore
