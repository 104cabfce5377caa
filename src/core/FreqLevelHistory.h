#pragma once

#include "core/JammerData.h"

#include <QDataStream>

namespace orvexcore {

/// The 16 levels in channel order with the stream's double operator; no header, no count.
QDataStream& operator<<(QDataStream& stream, const JammerData& data);
/// Reads the 16 levels; a record cut short reads its missing levels as 0.
QDataStream& operator>>(QDataStream& stream, JammerData& data);

} // namespace orvexcore
