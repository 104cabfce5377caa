#include <config/ConfigParser>
#include <config/SubtreeOption>

#include <sstream>

namespace appkit {
namespace config {

SubtreeOption::SubtreeOption(const std::string& key, const std::string& description, const ConfigParser& parser)
    : Option(key, description)
    , m_parser(new ConfigParser(parser))
{ }

SubtreeOption::~SubtreeOption() = default;

void SubtreeOption::read(const boost::property_tree::ptree& node)
{
    const boost::property_tree::ptree section = node.get_child(boost::property_tree::ptree::path_type(key(), '.'));
    // A fresh copy per read: values of an earlier read never leak into this one.
    ConfigParser parser(*m_parser);
    parser.addPtree(section, std::string());
    parser.readAll();
}

std::set<std::string> SubtreeOption::keys() const
{
    const std::string prefix = key() + ".";
    std::set<std::string> result;
    for (const auto& nested : m_parser->keys())
        result.insert(prefix + nested);
    return result;
}

std::string SubtreeOption::description(int indent) const
{
    std::ostringstream stream;
    m_parser->printConfigOptionsUsage(stream, indent + 1);
    return descriptionValue() + "\n" + stream.str();
}

} // namespace config
} // namespace appkit
