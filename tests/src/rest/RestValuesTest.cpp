#include <TestSupport.h>

#include "core/HttpUtility.h"
#include "core/JsonObjectReader.h"
#include "core/rest/ConnectionState.h"
#include "core/rest/OperationResult.h"

#include <exception/ConversionError>

#include <gtest/gtest.h>

TEST(RestStates, TextForms)
{
    using zelt::rest::ConnectionState;
    using zelt::rest::OperationResult;
    EXPECT_EQ(ConnectionState::toQString(ConnectionState::CONNECTED), "CONNECTED");
    EXPECT_EQ(OperationResult::toQString(OperationResult::NOT_PERMITTED), "NOT_PERMITTED");
    EXPECT_TRUE(OperationResult::toQString(static_cast<OperationResult::Value>(9)).isNull());
    EXPECT_EQ(ConnectionState::fromQString("CONNECTED"), ConnectionState::CONNECTED);
    EXPECT_EQ(OperationResult::fromQString("UNKNOWN"), OperationResult::UNKNOWN);
    for (const char* text : {"Connected", "connected", ""})
        EXPECT_THROW(ConnectionState::fromQString(text), exception::ConversionError) << text;
    EXPECT_THROW(OperationResult::fromQString("NOT PERMITTED"), exception::ConversionError);

    EXPECT_EQ(ConnectionState::toDisplayString(static_cast<ConnectionState::Value>(3)), "Invalid value");
    EXPECT_EQ(ConnectionState::toDisplayString(ConnectionState::CONNECTING), "Connecting");
    EXPECT_EQ(OperationResult::toDisplayString(static_cast<OperationResult::Value>(3)), "Not permitted");
    EXPECT_EQ(OperationResult::toDisplayString(static_cast<OperationResult::Value>(4)), "Invalid value");
    EXPECT_STREQ(OperationResult::staticMetaObject.className(), "zelt::rest::OperationResult");
}

TEST(JsonObjectReader, KeysAndPaths)
{
    const orvexcore::JsonObjectReader general(zelttest::jsonObject(R"({"general": {"state": "ON"}})"));
    EXPECT_EQ(general["general"], zelttest::jsonObject(R"({"state": "ON"})"));
    EXPECT_TRUE(general["camera"].isEmpty());
    EXPECT_EQ(static_cast<QJsonObject>(general).keys(), QStringList{"general"}) << "a lookup adds nothing";

    for (const char* text : {R"({"camera": 5})", R"({"camera": null})", R"({"camera": [1]})"})
        EXPECT_TRUE(orvexcore::JsonObjectReader(zelttest::jsonObject(text))["camera"].isEmpty()) << text;

    orvexcore::JsonObjectReader nested(zelttest::jsonObject(R"({"a": {"b": {"c": 1}}})"));
    using Path = orvexcore::JsonNodePath;
    EXPECT_EQ(nested[(Path{"a", "b"})], zelttest::jsonObject(R"({"c": 1})"));
    EXPECT_TRUE(nested[(Path{"a", "x", "b"})].isEmpty());
    EXPECT_TRUE(nested[Path{}].isEmpty());
    EXPECT_EQ(nested[Path{"a"}], zelttest::jsonObject(R"({"b": {"c": 1}})"));

    nested.reset();
    EXPECT_TRUE(nested["a"].isEmpty());
    EXPECT_TRUE(static_cast<QJsonObject>(nested).isEmpty());
}

TEST(HttpUtility, StatusToOperationResult)
{
    using orvexcore::OperationResult;
    EXPECT_EQ(orvexcore::toOperationResult(http::HttpCode::Ok), OperationResult::SUCCESS);
    EXPECT_EQ(orvexcore::toOperationResult(http::HttpCode::Unauthorized), OperationResult::UNAUTHORIZED);
    EXPECT_EQ(orvexcore::toOperationResult(http::HttpCode::Forbidden), OperationResult::NOT_PERMITTED);
    for (int code : {400, 404, 500, 0, 7})
        EXPECT_EQ(orvexcore::toOperationResult(static_cast<http::HttpCode>(code)), OperationResult::UNKNOWN) << code;
}
