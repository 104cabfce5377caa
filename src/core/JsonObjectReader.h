#pragma once

#include "core/JsonNodePath.h"

#include <QJsonObject>

namespace orvexcore {

/// Picks nested objects out of a JSON object without ever failing: whatever is missing or of
/// another type reads as an empty object.
class JsonObjectReader
{
public:
    JsonObjectReader() = default;
    JsonObjectReader(QJsonObject object);

    QJsonObject operator[](const JsonNodeKey& key) const;
    /// An empty path gives an empty object.
    QJsonObject operator[](const JsonNodePath& path) const;
    operator QJsonObject() const;
    void reset();

private:
    QJsonObject m_object;
};

} // namespace orvexcore
