#pragma once

#include "core/archive/segments/Type.h"

#include <json/JsonComposer>
#include <json/JsonParser>

#include <QDateTime>

#include <vector>

namespace orvex {
namespace archive {
namespace core {
namespace segments {

/// One recorded stretch of the archive.
struct Segment
{
    struct Tag
    {
        static constexpr const char* type = "type";
        static constexpr const char* begin = "begin";
        static constexpr const char* end = "end";
    };

    Type type = Type::BROADCAST;
    QDateTime begin;
    QDateTime end;
};

using Segments = std::vector<Segment>;

/// A segment type as its number, truncated toward zero and kept without a range check.
Type typeFromJson(const QJsonObject& object, const QString& key);

} // namespace segments
} // namespace core
} // namespace archive
} // namespace orvex

template<>
QJsonValue ToJsonConverter<orvex::archive::core::segments::Segment>::convert(
    const orvex::archive::core::segments::Segment& segment);
/// "type", "begin" and "end" are required.
template<>
orvex::archive::core::segments::Segment
FromJsonConverter<orvex::archive::core::segments::Segment>::get(const QJsonValue& json);
