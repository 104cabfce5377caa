#pragma once

#include <QString>
#include <QStringList>

namespace orvexcore {

using JsonNodeKey = QString;
/// The keys that lead from the top of a JSON object down to one of its nodes, outer key first:
/// ("camera", "address").
using JsonNodePath = QStringList;

/// The path as log lines write it: its keys joined with ".".
inline QString toLogText(const JsonNodePath& path)
{
    return path.join(QLatin1Char('.'));
}

} // namespace orvexcore
