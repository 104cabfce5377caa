#include "ConfigTestSupport.h"
#include "TestSupport.h"

#include <config/ConfigParser>
#include <config/PTreeRW>

#include <boost/program_options/errors.hpp>
#include <boost/property_tree/exceptions.hpp>
#include <boost/property_tree/json_parser.hpp>

#include <gtest/gtest.h>

#include <sstream>

using appkit::config::ConfigParser;
using boost::property_tree::ptree;

namespace zelttest {

namespace {

const char* const programOptionsUsage = "\nProgram options\n"
                                        "    --help, -h                    Print help\n"
                                        "    --version, -v                 Print version\n"
                                        "    --config, -c                  Set config file path\n"
                                        "\nConfig options\n";

/// A value whose conversion fails with a kit error that carries no key information.
struct Picky
{
};

std::istream& operator>>(std::istream& stream, Picky&)
{
    BOOST_THROW_EXCEPTION(exception::InvalidConfigEntry());
    return stream;
}

std::ostream& operator<<(std::ostream& stream, const Picky&)
{
    return stream;
}

} // namespace

class ConfigParserTest : public ::testing::Test
{
protected:
    // Runs readAll, expecting it to throw E, and returns what it wrote to standard output.
    template<typename E>
    static std::string failingReadAll(const ConfigParser& parser)
    {
        ::testing::internal::CaptureStdout();
        EXPECT_THROW(parser.readAll(), E);
        return ::testing::internal::GetCapturedStdout();
    }

    std::string host;
    std::string name;
    int port = 0;
};

TEST_F(ConfigParserTest, DuplicateKeyKeepsTheFirstOption)
{
    ConfigParser parser;
    std::string first;
    std::string second;
    parser.addOption("name", "First", first);
    const auto error = expectThrow<exception::DuplicateEntity>([&] { parser.addOption("name", "Second", second); });
    ASSERT_TRUE(error);
    EXPECT_EQ(errorItem<exception::KeyInfo>(*error), "name");
    parser.addPtree(leafTree({{"name", "x"}}), "file");
    parser.readAll();
    EXPECT_EQ(first, "x");
    EXPECT_EQ(second, "");
}

TEST_F(ConfigParserTest, LaterSourcesWinAndAreReported)
{
    ConfigParser parser;
    parser.addOption("net.host", "Host", host).setDefaultValue("localhost");
    parser.addOption("net.port", "Port", port);
    parser.addOption("name", "Name", name);
    parser.addPtree(leafTree({{"net.host", "file-host"}, {"net.port", "80"}, {"name", "file"}}), "config file")
        .addPtree(leafTree({{"net.port", "8x"}, {"name", "cli"}}), "command line");
    EXPECT_EQ(parser.toJson(),
              "{\n    \"net\": {\n        \"host\": \"file-host\",\n        \"port\": \"8x\"\n    },\n"
              "    \"name\": \"cli\"\n}\n");

    const std::string out = failingReadAll<exception::InvalidConfigEntry>(parser);
    const std::string head = "Unable to parse settings. Source: command line, key: net.port, value: 8x,\n"
                             "conversion of data to type \"i\" failed\nUsage:\n";
    EXPECT_EQ(out.substr(0, head.size()), head);
    EXPECT_EQ(out.substr(head.size()),
              std::string(programOptionsUsage)
                  + "    --name                        Name (mandatory)\n"
                    "    --net.host                    Host (default value =  localhost)\n"
                    "    --net.port                    Port (mandatory)\n");
    // Options before the failing one have been read, those after it not.
    EXPECT_EQ(name, "cli");
    EXPECT_EQ(host, "file-host");
    EXPECT_EQ(port, 0);
}

TEST_F(ConfigParserTest, MissingMandatoryValueIsReported)
{
    ConfigParser parser;
    parser.addOption("net.port", "Port", port);
    parser.addPtree(leafTree({{"net.host", "a"}}), "config file");
    const std::string out = failingReadAll<boost::property_tree::ptree_bad_path>(parser);
    EXPECT_EQ(out.substr(0, out.find("\nProgram options")),
              "Unable to parse settings. No such node (net.port)\nUsage:\n");
}

TEST_F(ConfigParserTest, ReportWithoutKeyInformationHasNoDetail)
{
    ConfigParser parser;
    Picky picky;
    parser.addOption("picky", "Picky", picky);
    parser.addPtree(leafTree({{"picky", "anything"}}), "file");
    const std::string out = failingReadAll<exception::InvalidConfigEntry>(parser);
    EXPECT_EQ(out.substr(0, out.find("\nProgram options")), "Unable to parse settings. \n\nUsage:\n");
}

TEST_F(ConfigParserTest, EmptyParser)
{
    ConfigParser parser;
    ::testing::internal::CaptureStdout();
    parser.readAll();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(parser.allKeys(), (std::set<std::string> {"config,c", "help,h", "version,v"}));
    EXPECT_TRUE(parser.keys().empty());
    std::ostringstream usage;
    parser.printConfigOptionsUsage(usage, 1);
    EXPECT_EQ(usage.str(), "");
}

TEST_F(ConfigParserTest, FirstTreeIsTakenWholeThenMerged)
{
    std::istringstream text(R"({"list": [{"x": "1"}, {"x": "2"}], "a": "1"})");
    ptree first;
    boost::property_tree::read_json(text, first);
    ConfigParser parser;
    parser.addPtree(first, "one");
    EXPECT_EQ(parser.toJson(), appkit::config::toString<appkit::config::format::JSON>(first));
    parser.addPtree(leafTree({{"a", "2"}, {"b", "3"}}), "two");
    EXPECT_EQ(parser.toJson(),
              "{\n    \"list\": [\n        {\n            \"x\": \"1\"\n        },\n        {\n"
              "            \"x\": \"2\"\n        }\n    ],\n    \"a\": \"2\",\n    \"b\": \"3\"\n}\n");
}

TEST(ProgramOptionsTest, InfoOptions)
{
    using Set = ConfigParser::ProgramOptions;
    struct Case
    {
        CommandLine line;
        Set expected;
    };
    Case cases[] = {
        {{"prog"}, {}},
        {{"prog", "-h"}, {ConfigParser::HELP}},
        {{"prog", "--help"}, {ConfigParser::HELP}},
        {{"prog", "--he"}, {ConfigParser::HELP}},
        {{"prog", "-hv"}, {ConfigParser::HELP, ConfigParser::VERSION}},
        {{"prog", "--version", "--other", "x"}, {ConfigParser::VERSION}},
        {{"prog", "--config", "file.json"}, {}},
    };
    for (auto& c : cases)
        EXPECT_EQ(ConfigParser::infoOptions(c.line.argc(), c.line.argv()), c.expected);
    CommandLine withValue {"prog", "--help=yes"};
    EXPECT_THROW(ConfigParser::infoOptions(withValue.argc(), withValue.argv()), boost::program_options::error);
}

TEST(ProgramOptionsTest, ConfigFileName)
{
    struct Case
    {
        CommandLine line;
        const char* expected;
    };
    Case cases[] = {
        {{"prog"}, "default.json"},
        {{"prog", "-c", "a.json"}, "a.json"},
        {{"prog", "--config", "b.json"}, "b.json"},
        {{"prog", "--config=c.json", "--verbose=1"}, "c.json"},
        {{"prog", "--conf", "d.json"}, "d.json"},
        {{"prog", "--other=1", "-ce.json"}, "e.json"},
    };
    for (auto& c : cases)
        EXPECT_EQ(appkit::config::configFileName(c.line.argc(), c.line.argv(), "default.json"), c.expected);
    CommandLine twice {"prog", "-c", "a", "-c", "b"};
    EXPECT_THROW(appkit::config::configFileName(twice.argc(), twice.argv(), "x"), boost::program_options::error);
}

TEST(ProgramOptionsTest, UsageColumns)
{
    std::ostringstream indented;
    ConfigParser::printProgramOptionsUsage(indented, 1);
    EXPECT_EQ("\nProgram options\n" + indented.str() + "\nConfig options\n", programOptionsUsage);
    std::ostringstream flat;
    ConfigParser::printProgramOptionsUsage(flat, 0);
    EXPECT_EQ(flat.str().find("Print help"), 30u);

    ConfigParser parser;
    std::string a;
    std::string b;
    parser.addOption(std::string(26, 'k'), "Short enough", a);
    std::ostringstream at26;
    parser.printConfigOptionsUsage(at26, 0);
    EXPECT_EQ(at26.str(), "--" + std::string(26, 'k') + "  Short enough (mandatory)\n");
    parser.addOption(std::string(27, 'l'), "Longer", b);
    std::ostringstream at27;
    parser.printConfigOptionsUsage(at27, 0);
    EXPECT_EQ(at27.str(),
              "--" + std::string(26, 'k') + "   Short enough (mandatory)\n--" + std::string(27, 'l')
                  + "  Longer (mandatory)\n");
}

TEST(ProgramOptionsTest, CmdLineToString)
{
    CommandLine alone {"prog"};
    EXPECT_EQ(appkit::config::cmdLineToString(alone.argc(), alone.argv()), "prog ");
    CommandLine more {"prog", "-c", "a b"};
    EXPECT_EQ(appkit::config::cmdLineToString(more.argc(), more.argv()), "prog -c a b ");
    EXPECT_EQ(appkit::config::cmdLineToString(0, alone.argv()), "");
}

} // namespace zelttest
