#include <config/ConfigParser>
#include <config/PTreeRW>
#include <config/PTreeUtils>
#include <config/SubtreeOption>

#include <boost/algorithm/string/trim.hpp>
#include <boost/program_options/options_description.hpp>
#include <boost/program_options/parsers.hpp>
#include <boost/program_options/variables_map.hpp>
#include <boost/property_tree/exceptions.hpp>

#include <algorithm>
#include <array>
#include <iomanip>
#include <iostream>

namespace appkit {
namespace config {

namespace {

/// One of the program options every program using the parser understands.
class ProgramOptionsHelper
{
public:
    ProgramOptionsHelper(std::string key, std::string shortKey, std::string description)
        : m_key(std::move(key))
        , m_shortKey(std::move(shortKey))
        , m_description(std::move(description))
    { }

    std::string key() const { return m_key; }
    std::string shortKey() const { return m_shortKey; }
    std::string description() const { return m_description; }
    /// The key column of the usage line: "--help, -h".
    std::string printable() const { return "--" + m_key + ", -" + m_shortKey; }
    /// The name Boost.Program_options takes: "help,h".
    std::string boostOption() const { return m_key + "," + m_shortKey; }

private:
    std::string m_key;
    std::string m_shortKey;
    std::string m_description;
};

/// Indexed by ConfigParser::ProgramOption, in usage order.
const std::array<ProgramOptionsHelper, 3>& programOptionsTable()
{
    static const std::array<ProgramOptionsHelper, 3> table {
        ProgramOptionsHelper("help", "h", "Print help"),
        ProgramOptionsHelper("version", "v", "Print version"),
        ProgramOptionsHelper("config", "c", "Set config file path"),
    };
    return table;
}

const ProgramOptionsHelper& programOptionsHelper(ConfigParser::ProgramOption option)
{
    return programOptionsTable().at(option);
}

constexpr int minimumDescriptionOffset = 30;

int descriptionOffset(std::size_t widestKey)
{
    return std::max(static_cast<int>(widestKey) + 4, minimumDescriptionOffset);
}

void printOption(const std::string& key, int descriptionOffset, const std::string& description, std::ostream& stream,
                 int indent)
{
    stream << std::string(static_cast<std::size_t>(std::max(indent, 0)) * 4, stream.fill());
    stream << std::left << std::setw(descriptionOffset) << key;
    stream << boost::algorithm::trim_right_copy(description, std::locale()) << std::endl;
}

} // namespace

ConfigParser::ConfigParser() = default;

ConfigParser::ConfigParser(const ConfigParser& other) = default;

ConfigParser::~ConfigParser() = default;

template ValueOption<std::string>& ConfigParser::addOption<std::string>(const std::string&, const std::string&,
                                                                        std::string&);

void ConfigParser::addSubtreeOption(const std::string& key, const std::string& description, const ConfigParser& parser)
{
    verifyKey(key);
    m_options.emplace(key, std::shared_ptr<Option>(new SubtreeOption(key, description, parser)));
}

ConfigParser& ConfigParser::addPtree(const boost::property_tree::ptree& ptree, const std::string& source)
{
    std::set<std::string> leaves;
    pullLeaves(leaves, ptree, "");
    for (const auto& leaf : leaves)
        m_keySources[leaf] = source;
    if (m_config.empty())
        m_config = ptree;
    else
        m_config = merge(m_config, ptree);
    return *this;
}

void ConfigParser::readAll() const
{
    for (const auto& entry : m_options) {
        try {
            entry.second->read(m_config);
        } catch (const exception::InvalidConfigEntry& error) {
            std::string detail;
            const auto* keys = boost::get_error_info<exception::KeysInfo>(error);
            if (keys && keys->size() == 2) {
                const auto found = m_keySources.find(keys->at(0));
                const std::string source = found == m_keySources.end() ? "unknown" : found->second;
                detail = "Source: " + source + ", key: " + keys->at(0) + ", value: " + keys->at(1) + ",";
            }
            std::string cause;
            if (const auto* caught = boost::get_error_info<exception::ForeignExceptionInfo>(error))
                cause = caught->what;
            std::cout << "Unable to parse settings. " << detail << "\n" << cause << "\nUsage:\n";
            printUsage(std::cout);
            throw;
        } catch (const boost::property_tree::ptree_error& error) {
            std::cout << "Unable to parse settings. " << error.what() << "\nUsage:\n";
            printUsage(std::cout);
            throw;
        }
    }
}

std::set<std::string> ConfigParser::keys() const
{
    std::set<std::string> result;
    for (const auto& entry : m_options) {
        const auto optionKeys = entry.second->keys();
        result.insert(optionKeys.begin(), optionKeys.end());
    }
    return result;
}

std::set<std::string> ConfigParser::allKeys() const
{
    std::set<std::string> result = keys();
    for (const auto& helper : programOptionsTable())
        result.insert(helper.boostOption());
    return result;
}

std::string ConfigParser::toJson() const
{
    return toString<format::JSON>(m_config);
}

void ConfigParser::printUsage() const
{
    printUsage(std::cout);
}

void ConfigParser::printUsage(std::ostream& stream) const
{
    stream << "\nProgram options\n";
    printProgramOptionsUsage(stream, 1);
    stream << "\nConfig options\n";
    printConfigOptionsUsage(stream, 1);
}

ConfigParser::ProgramOptions ConfigParser::infoOptions(int argc, char** argv)
{
    namespace po = boost::program_options;
    ProgramOptions result;
    if (argc < 1)
        return result;
    const auto& help = programOptionsHelper(HELP);
    const auto& version = programOptionsHelper(VERSION);
    po::options_description description("Info options");
    description.add_options()(help.boostOption().c_str(), "Print help message")(version.boostOption().c_str(),
                                                                                "Print version");
    po::variables_map values;
    po::store(po::command_line_parser(argc, argv).options(description).allow_unregistered().run(), values);
    if (values.count(help.key()))
        result.insert(HELP);
    if (values.count(version.key()))
        result.insert(VERSION);
    return result;
}

void ConfigParser::printProgramOptionsUsage(std::ostream& stream, int indent)
{
    std::size_t widest = 0;
    for (const auto& helper : programOptionsTable())
        widest = std::max(widest, helper.printable().size());
    const int offset = descriptionOffset(widest);
    for (const auto& helper : programOptionsTable())
        printOption(helper.printable(), offset, helper.description(), stream, indent);
}

void ConfigParser::printConfigOptionsUsage(std::ostream& stream, int indent) const
{
    std::size_t widest = 0;
    for (const auto& entry : m_options)
        widest = std::max(widest, entry.first.size());
    const int offset = descriptionOffset(widest);
    for (const auto& entry : m_options)
        printOption("--" + entry.first, offset, entry.second->description(indent), stream, indent);
}

void ConfigParser::verifyKey(const std::string& key) const
{
    if (m_options.count(key))
        BOOST_THROW_EXCEPTION(exception::DuplicateEntity() << exception::KeyInfo(key));
}

std::string configFileName(int argc, char** argv, const std::string& defaultConfigFile)
{
    const auto& config = programOptionsHelper(ConfigParser::CONFIG);
    ConfigParser parser;
    std::string fileName;
    parser.addOption(config.key(), "Config file path", fileName).setDefaultValue(defaultConfigFile);
    parser.addPtree(fromCommandLine(argc, argv, {config.boostOption()}, false), "command line");
    parser.readAll();
    return fileName;
}

std::string cmdLineToString(int argc, char** argv)
{
    std::string result;
    for (int i = 0; i < argc; ++i) {
        result += argv[i];
        result += ' ';
    }
    return result;
}

} // namespace config
} // namespace appkit
