#include "ConfigTestSupport.h"
#include "TestSupport.h"

#include <config/ConfigParser>

#include <boost/property_tree/exceptions.hpp>

#include <gtest/gtest.h>

#include <sstream>

using appkit::config::ConfigParser;
using boost::property_tree::ptree;

namespace zelttest {

class SubtreeOptionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        nested.addOption("host", "Radar host", host);
        nested.addOption("port", "Radar port", port).setDefaultValue("514");
        outer.addSubtreeOption("radar", "Radar connection", nested);
        outer.addOption("name", "Station name", name).setDefaultValue("north");
    }

    std::string host;
    std::string port;
    std::string name;
    ConfigParser nested;
    ConfigParser outer;
};

TEST_F(SubtreeOptionTest, KeysCarryTheSectionPrefix)
{
    EXPECT_EQ(outer.keys(), (std::set<std::string> {"name", "radar.host", "radar.port"}));
    ConfigParser top;
    top.addSubtreeOption("site", "Site", outer);
    EXPECT_EQ(top.keys(), (std::set<std::string> {"site.name", "site.radar.host", "site.radar.port"}));
    ConfigParser empty;
    ConfigParser holder;
    holder.addSubtreeOption("nothing", "Nothing", empty);
    EXPECT_TRUE(holder.keys().empty());
    EXPECT_THROW(holder.addSubtreeOption("nothing", "Again", empty), exception::DuplicateEntity);
}

TEST_F(SubtreeOptionTest, EachReadStartsFresh)
{
    ConfigParser first(outer);
    first.addPtree(leafTree({{"radar.host", "a"}, {"radar.port", "1"}}), "file");
    first.readAll();
    EXPECT_EQ(host, "a");
    EXPECT_EQ(port, "1");
    EXPECT_EQ(name, "north");

    ConfigParser second(outer);
    second.addPtree(leafTree({{"radar.host", "b"}}), "file");
    second.readAll();
    EXPECT_EQ(host, "b");
    EXPECT_EQ(port, "514"); // not the first read's value
}

TEST_F(SubtreeOptionTest, MissingOrEmptySection)
{
    ConfigParser missing(outer);
    missing.addPtree(leafTree({{"name", "x"}}), "file");
    ::testing::internal::CaptureStdout();
    EXPECT_THROW(missing.readAll(), boost::property_tree::ptree_bad_path);
    EXPECT_NE(::testing::internal::GetCapturedStdout().find("No such node (radar)"), std::string::npos);

    // Nested options read in key order: host is mandatory and stops the read before port.
    host = "old";
    port = "old";
    ptree withEmpty;
    withEmpty.put_child("radar", ptree());
    withEmpty.put("name", "x");
    ConfigParser empty(outer);
    empty.addPtree(withEmpty, "file");
    ::testing::internal::CaptureStdout();
    EXPECT_THROW(empty.readAll(), boost::property_tree::ptree_bad_path);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("No such node (host)"), std::string::npos);
    EXPECT_EQ(host, "old");
    EXPECT_EQ(port, "old");
}

TEST_F(SubtreeOptionTest, NestedFailureIsReportedTwice)
{
    int number = 0;
    ConfigParser numbers;
    numbers.addOption("b", "B", number);
    ConfigParser enclosing;
    enclosing.addSubtreeOption("a", "Section", numbers);
    enclosing.addPtree(leafTree({{"a.b", "bad"}}), "file");
    ::testing::internal::CaptureStdout();
    EXPECT_THROW(enclosing.readAll(), exception::InvalidConfigEntry);
    const std::string out = ::testing::internal::GetCapturedStdout();
    const auto nestedReport = out.find("Unable to parse settings. Source: , key: b, value: bad,\n");
    const auto outerReport = out.find("Unable to parse settings. Source: unknown, key: b, value: bad,\n");
    ASSERT_NE(nestedReport, std::string::npos) << out;
    ASSERT_NE(outerReport, std::string::npos) << out;
    EXPECT_LT(nestedReport, outerReport);
}

TEST_F(SubtreeOptionTest, UsageNestsOneLevelDeeper)
{
    std::ostringstream usage;
    outer.printConfigOptionsUsage(usage, 1);
    EXPECT_EQ(usage.str(),
              "    --name                        Station name (default value =  north)\n"
              "    --radar                       Radar connection\n"
              "        --host                        Radar host (mandatory)\n"
              "        --port                        Radar port (default value =  514)\n");
}

} // namespace zelttest
