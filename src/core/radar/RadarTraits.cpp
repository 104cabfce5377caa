#include "core/radar/RadarTraits.h"

#include <log/Log2>
#include <qt/Strings>

#include <map>

namespace oculon {
namespace RadarTraits {

namespace {

const int fallbackMaxRange = 500;
const int fallbackMinRange = 1;

using RangeByType = std::map<DeviceType::Value, int>;

const std::map<Model::Value, RangeByType>& maxRanges()
{
    static const std::map<Model::Value, RangeByType> table{
        {Model::TQ_210,
         {{DeviceType::SECTORS_360, 500}, {DeviceType::SECTORS_180, 700}, {DeviceType::SECTORS_120, 700},
          {DeviceType::SECTORS_60, 700}}},
        {Model::TQ_340,
         {{DeviceType::SECTORS_360, 800}, {DeviceType::SECTORS_180, 1000}, {DeviceType::SECTORS_120, 1200},
          {DeviceType::SECTORS_60, 1200}}},
    };
    return table;
}

const std::map<Model::Value, int>& minRanges()
{
    static const std::map<Model::Value, int> table{{Model::TQ_210, 1}, {Model::TQ_340, 15}};
    return table;
}

/// The display text of a value, or its number when it has none (COUNT, stray numbers).
template<typename Value>
QString textOrNumber(Value value, QString (*toString)(const Value&))
{
    try {
        return toString(value);
    } catch (const std::exception&) {
        return QString::number(static_cast<int>(value));
    }
}

} // namespace

int maxRange(Model::Value model, DeviceType::Value deviceType)
{
    const auto row = maxRanges().find(model);
    if (row != maxRanges().end()) {
        const auto entry = row->second.find(deviceType);
        if (entry != row->second.end())
            return entry->second;
    }
    APPKIT_LOG(appkit::logger::SeverityLevel::Error)
        << "Unsupported model or device type: " << textOrNumber(model, &Model::toString) << ", "
        << textOrNumber(deviceType, &DeviceType::toString);
    return fallbackMaxRange;
}

int minRange(Model::Value model)
{
    const auto entry = minRanges().find(model);
    if (entry != minRanges().end())
        return entry->second;
    APPKIT_LOG(appkit::logger::SeverityLevel::Error)
        << "Unsupported model: " << textOrNumber(model, &Model::toString);
    return fallbackMinRange;
}

} // namespace RadarTraits
} // namespace oculon
