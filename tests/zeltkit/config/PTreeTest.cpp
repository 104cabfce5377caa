#include "ConfigTestSupport.h"
#include "TestSupport.h"

#include <config/PTreeRW>
#include <config/PTreeUtils>

#include <boost/program_options/errors.hpp>
#include <boost/property_tree/json_parser.hpp>

#include <gtest/gtest.h>

#include <sstream>

using boost::property_tree::ptree;
namespace config = appkit::config;

namespace zelttest {

namespace {

ptree fromJson(const std::string& text)
{
    std::istringstream stream(text);
    ptree result;
    boost::property_tree::read_json(stream, result);
    return result;
}

std::string compactJson(const ptree& tree)
{
    std::ostringstream stream;
    boost::property_tree::write_json(stream, tree, false);
    return stream.str();
}

} // namespace

TEST(FromCommandLineTest, OnlyGivenOptionsReachTheTree)
{
    CommandLine line {"prog", "--net.port", "80", "positional", "--name=north"};
    const ptree tree = config::fromCommandLine(line.argc(), line.argv(), {"net.port", "name", "net.host"}, true);
    EXPECT_EQ(compactJson(tree), "{\"name\":\"north\",\"net\":{\"port\":\"80\"}}\n");
}

TEST(FromCommandLineTest, UnknownOptionsAreSkippedOrRejected)
{
    CommandLine line {"prog", "--other=1", "-c", "file.json"};
    const ptree tree = config::fromCommandLine(line.argc(), line.argv(), {"config,c"}, false);
    EXPECT_EQ(tree.get<std::string>("config"), "file.json");
    EXPECT_EQ(tree.size(), 1u);
    EXPECT_THROW(config::fromCommandLine(line.argc(), line.argv(), {"config,c"}, true),
                 boost::program_options::unknown_option);
    EXPECT_TRUE(config::fromCommandLine(line.argc(), line.argv(), {}, false).empty());

    CommandLine twice {"prog", "--config", "a", "--config", "b"};
    EXPECT_THROW(config::fromCommandLine(twice.argc(), twice.argv(), {"config,c"}, false),
                 boost::program_options::multiple_occurrences);
    CommandLine noValue {"prog", "--config"};
    EXPECT_THROW(config::fromCommandLine(noValue.argc(), noValue.argv(), {"config,c"}, false),
                 boost::program_options::error);
}

TEST(PullLeavesTest, ArraysCountAsOneLeaf)
{
    std::set<std::string> leaves {"kept"};
    config::pullLeaves(leaves, fromJson(R"({"net": {"host": "a", "port": "1"}, "list": [1, 2], "flag": ""})"), "");
    EXPECT_EQ(leaves, (std::set<std::string> {"kept", "flag", "list", "net.host", "net.port"}));

    ptree mixed;
    mixed.add_child("node", ptree());
    mixed.get_child("node").push_back({"", ptree("x")});
    mixed.get_child("node").put("named.deep", "y");
    std::set<std::string> mixedLeaves;
    config::pullLeaves(mixedLeaves, mixed, "");
    EXPECT_EQ(mixedLeaves, std::set<std::string> {"node"});

    std::set<std::string> none;
    config::pullLeaves(none, ptree(), "");
    EXPECT_TRUE(none.empty());
}

TEST(ValidateTest, ListsEveryUnacceptedLeafInOrder)
{
    const ptree tree = fromJson(R"({"z": "1", "net": {"host": "a", "port": "1"}, "list": [1]})");
    EXPECT_NO_THROW(config::validate(tree, {"z", "net.host", "net.port", "list", "unused"}));
    const auto error = expectThrow<exception::InvalidConfigEntry>([&] {
        config::validate(tree, {"net.host", "list"});
    });
    ASSERT_TRUE(error);
    EXPECT_EQ(errorItem<exception::KeysInfo>(*error), (std::vector<std::string> {"net.port", "z"}));
    EXPECT_FALSE(errorItem<exception::ForeignExceptionInfo>(*error));
}

TEST(MergeTest, SourceLeavesWinAndArraysAppend)
{
    const ptree dest = fromJson(R"({"a": "dest", "only": "dest", "list": [1], "sub": {"x": "1"}})");
    const ptree src = fromJson(R"({"a": "src", "new": {"deep": "2"}, "list": [2, 3], "other": [4]})");
    const ptree merged = config::merge(dest, src);
    EXPECT_EQ(merged.get<std::string>("a"), "src");
    EXPECT_EQ(merged.get<std::string>("only"), "dest");
    EXPECT_EQ(merged.get<std::string>("sub.x"), "1");
    EXPECT_EQ(merged.get<std::string>("new.deep"), "2");
    EXPECT_EQ(merged.count("list"), 2u);
    EXPECT_EQ(merged.get_child("list").size(), 1u); // lookups find dest's array
    EXPECT_EQ(merged.get_child("list").front().second.data(), "1");
    EXPECT_EQ(merged.get_child("other").size(), 1u);
    EXPECT_EQ(merged.get_child("other").front().second.data(), "4");
    EXPECT_EQ(dest.get<std::string>("a"), "dest"); // the caller's tree is untouched

    EXPECT_EQ(compactJson(config::merge(dest, ptree())), compactJson(dest));
    EXPECT_EQ(compactJson(config::merge(ptree(), src)),
              "{\"a\":\"src\",\"new\":{\"deep\":\"2\"},\"list\":[\"2\",\"3\"],\"other\":[\"4\"]}\n");
}

TEST(MergeTest, LeafOntoSubtreeCannotBePrinted)
{
    const ptree merged = config::merge(fromJson(R"({"a": {"b": "1"}})"), fromJson(R"({"a": "flat"})"));
    EXPECT_EQ(merged.get<std::string>("a"), "flat");
    EXPECT_EQ(merged.get<std::string>("a.b"), "1");
    try {
        config::toString<config::format::JSON>(merged);
        ADD_FAILURE() << "no exception";
    } catch (const boost::property_tree::json_parser_error& error) {
        EXPECT_NE(std::string(error.what()).find("ptree contains data that cannot be represented in JSON format"),
                  std::string::npos);
    }
}

TEST(ToStringTest, PrettyJson)
{
    EXPECT_EQ(config::toString<config::format::JSON>(ptree()), "{\n}\n");
    EXPECT_EQ(config::toString<config::format::JSON>(fromJson(R"({"a": {"b": 1}, "l": [true]})")),
              "{\n    \"a\": {\n        \"b\": \"1\"\n    },\n    \"l\": [\n        \"true\"\n    ]\n}\n");
}

} // namespace zelttest
