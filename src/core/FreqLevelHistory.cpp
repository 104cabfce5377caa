#include "core/FreqLevelHistory.h"

namespace orvexcore {

QDataStream& operator<<(QDataStream& stream, const JammerData& data)
{
    for (double level : data.levels)
        stream << level;
    return stream;
}

QDataStream& operator>>(QDataStream& stream, JammerData& data)
{
    for (double& level : data.levels) {
        level = 0.0;
        stream >> level;
    }
    return stream;
}

} // namespace orvexcore
