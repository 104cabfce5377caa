#pragma once

#include "core/archive/segments/Type.h"

#include <json/JsonComposer>
#include <json/JsonParser>

#include <QDate>

#include <vector>

namespace orvex {
namespace archive {
namespace core {
namespace segments {

/// A day that holds recordings of one kind.
struct Date
{
    struct Tag
    {
        static constexpr const char* type = "type";
        static constexpr const char* date = "date";
    };

    Type type = Type::BROADCAST;
    QDate date;
};

using Dates = std::vector<Date>;

} // namespace segments
} // namespace core
} // namespace archive
} // namespace orvex

template<>
QJsonValue
ToJsonConverter<orvex::archive::core::segments::Date>::convert(const orvex::archive::core::segments::Date& date);
/// "type" and "date" are required.
template<>
orvex::archive::core::segments::Date
FromJsonConverter<orvex::archive::core::segments::Date>::get(const QJsonValue& json);
