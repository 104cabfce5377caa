#pragma once

#include <yaml-cpp/yaml.h>

#include <QString>

namespace orvexcore {
namespace yamltext {

/// \a text as a UTF-8 scalar.
YAML::Node encode(const QString& text);
/// The scalar's bytes read as UTF-8. A missing entry throws yaml-cpp's invalid-node exception, a
/// node that is no scalar (an entry without a value included) its bad-conversion exception.
QString decode(const YAML::Node& node);

} // namespace yamltext
} // namespace orvexcore
