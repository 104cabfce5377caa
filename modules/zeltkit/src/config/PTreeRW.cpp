#include <config/PTreeRW>

#include <boost/program_options/options_description.hpp>
#include <boost/program_options/parsers.hpp>
#include <boost/program_options/value_semantic.hpp>
#include <boost/program_options/variables_map.hpp>
#include <boost/property_tree/json_parser.hpp>

namespace appkit {
namespace config {

namespace po = boost::program_options;

boost::property_tree::ptree fromCommandLine(int argc, char** argv, const std::set<std::string>& keys, bool strict)
{
    boost::property_tree::ptree tree;
    if (argc < 1)
        return tree;
    po::options_description description;
    for (const auto& key : keys)
        description.add_options()(key.c_str(), po::value<std::string>());

    auto parser = po::command_line_parser(argc, argv).options(description);
    if (!strict)
        parser.allow_unregistered();
    po::variables_map values;
    po::store(parser.run(), values);
    po::notify(values);

    for (const auto& [name, value] : values)
        tree.put(boost::property_tree::ptree::path_type(name, '.'), value.as<std::string>());
    return tree;
}

void Writer<std::ostream&, format::JSON>::write(const boost::property_tree::ptree& ptree, std::ostream& stream)
{
    boost::property_tree::write_json(stream, ptree, true);
}

} // namespace config
} // namespace appkit
