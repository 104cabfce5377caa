#include <config/Option>

namespace appkit {
namespace config {

Option::Option(std::string key, std::string description)
    : m_key(std::move(key))
    , m_description(std::move(description))
{ }

Option::~Option() = default;

std::string Option::key() const
{
    return m_key;
}

std::string Option::descriptionValue() const
{
    return m_description;
}

} // namespace config
} // namespace appkit
