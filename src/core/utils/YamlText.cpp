#include "core/utils/YamlText.h"

#include <qt/Strings>

namespace orvexcore {
namespace yamltext {

YAML::Node encode(const QString& text)
{
    return YAML::Node(strings::toUtf8(text));
}

QString decode(const YAML::Node& node)
{
    // yaml-cpp reads a null node as the text "null"; an entry without a value is no text.
    if (node.IsDefined() && !node.IsScalar())
        throw YAML::TypedBadConversion<std::string>(node.Mark());
    return strings::fromUtf8(node.as<std::string>());
}

} // namespace yamltext
} // namespace orvexcore
