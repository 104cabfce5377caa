#pragma once

namespace orvexcore {
namespace detail {

/// Stores \a value in \a field; true when the field changed.
template<typename T>
bool storeIfChanged(T& field, const T& value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

} // namespace detail
} // namespace orvexcore
