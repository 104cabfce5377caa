#include "ConfigTestSupport.h"
#include "TestSupport.h"

#include <config/ConfigParser>

#include <boost/property_tree/exceptions.hpp>

#include <gtest/gtest.h>

using appkit::config::ConfigParser;
using boost::property_tree::ptree;

namespace zelttest {

class ValueOptionTest : public ::testing::Test
{
protected:
    ConfigParser parser;
};

TEST_F(ValueOptionTest, MandatoryKeyMissingFailsWithoutCallingTheSetter)
{
    std::string target = "untouched";
    auto& option = parser.addOption("net.host", "Host", target);
    try {
        static_cast<appkit::config::Option&>(option).read(leafTree({{"net.port", "1"}}));
        ADD_FAILURE() << "no exception";
    } catch (const boost::property_tree::ptree_bad_path& error) {
        EXPECT_STREQ(error.what(), "No such node (net.host)");
    }
    EXPECT_EQ(target, "untouched");
}

TEST_F(ValueOptionTest, DefaultsOnlyForMissingKeys)
{
    std::string target;
    appkit::config::Option& option = parser.addOption("net.host", "Host", target).setDefaultValue("first");

    option.read(ptree());
    EXPECT_EQ(target, "first");
    option.read(leafTree({{"net.host", ""}}));
    EXPECT_EQ(target, "");
    option.read(leafTree({{"net.host", "radar"}}));
    EXPECT_EQ(target, "radar");

    ptree withChildren = leafTree({{"net.host.inner", "x"}});
    withChildren.get_child("net.host").data() = "own text";
    option.read(withChildren);
    EXPECT_EQ(target, "own text");

    // A root child whose own name holds the dot is no path match.
    ptree dotted;
    dotted.push_back({"net.host", ptree("flat")});
    option.read(dotted);
    EXPECT_EQ(target, "first");

    std::string other;
    ConfigParser second;
    appkit::config::Option& twice = second.addOption("other", "Other", other).setDefaultValue("a").setDefaultValue("b");
    twice.read(ptree());
    EXPECT_EQ(other, "b");
}

TEST_F(ValueOptionTest, UnconvertibleValueNamesKeyAndText)
{
    int port = 7;
    appkit::config::Option& mandatory = parser.addOption("net.port", "Port", port);
    int withDefault = 7;
    appkit::config::Option& optional = parser.addOption("net.retries", "Retries", withDefault).setDefaultValue(3);

    const auto error = expectThrow<exception::InvalidConfigEntry>([&] {
        mandatory.read(leafTree({{"net.port", "80x"}}));
    });
    ASSERT_TRUE(error);
    EXPECT_EQ(errorItem<exception::KeysInfo>(*error), (std::vector<std::string> {"net.port", "80x"}));
    const auto cause = errorItem<exception::ForeignExceptionInfo>(*error);
    ASSERT_TRUE(cause);
    EXPECT_NE(cause->what.find("conversion of data"), std::string::npos) << cause->what;
    EXPECT_EQ(port, 7);

    // A present but bad value is an error, not a silent fall-back to the default.
    EXPECT_THROW(optional.read(leafTree({{"net.retries", "many"}})), exception::InvalidConfigEntry);
    EXPECT_EQ(withDefault, 7);
    optional.read(ptree());
    EXPECT_EQ(withDefault, 3);
    mandatory.read(leafTree({{"net.port", "8080"}}));
    EXPECT_EQ(port, 8080);
}

TEST_F(ValueOptionTest, DescriptionAndKeys)
{
    std::string host;
    std::string name;
    auto& mandatory = parser.addOption("net.host", "Radar host", host);
    auto& optional = parser.addOption("name", "Station name", name).setDefaultValue("north");
    std::string empty;
    auto& emptyDefault = parser.addOption("empty", "Empty", empty).setDefaultValue("");

    EXPECT_EQ(mandatory.description(0), "Radar host (mandatory)");
    EXPECT_EQ(optional.description(0), "Station name (default value =  north)");
    EXPECT_EQ(optional.description(5), optional.description(0));
    EXPECT_EQ(emptyDefault.description(1), "Empty (default value =  )");
    EXPECT_EQ(mandatory.keys(), std::set<std::string> {"net.host"});
    EXPECT_EQ(mandatory.key(), "net.host");
}

} // namespace zelttest
