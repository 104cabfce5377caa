#include <exception/BadRange>
#include <exception/Config>
#include <exception/ConversionError>
#include <exception/DuplicateEntity>
#include <exception/FileError>
#include <exception/General>
#include <exception/InvalidConfigEntry>
#include <exception/InvalidPath>
#include <exception/InvalidValue>
#include <exception/MissingEntity>
#include <json/JsonExceptions>

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>

using namespace zelttest;

namespace {

template<typename Catch, typename Thrown>
bool caughtAs(const Thrown& thrown)
{
    try {
        BOOST_THROW_EXCEPTION(thrown);
    } catch (const Catch&) {
        return true;
    } catch (...) {
        return false;
    }
}

template<typename E>
std::string whatOf(const E& error)
{
    try {
        BOOST_THROW_EXCEPTION(error);
    } catch (const std::exception& caught) {
        return caught.what();
    }
}

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

} // namespace

TEST(Exceptions, EveryAncestorCatchesItsDescendants)
{
    using namespace exception;
    EXPECT_TRUE((caughtAs<json::InvalidJson>(json::UnexpectedType())));
    EXPECT_TRUE((caughtAs<General>(json::UnexpectedType())));
    EXPECT_TRUE((caughtAs<boost::exception>(json::UnexpectedType())));
    EXPECT_TRUE((caughtAs<std::exception>(json::UnexpectedType())));
    EXPECT_TRUE((caughtAs<json::InvalidJson>(json::MissingNode())));
    EXPECT_TRUE((caughtAs<json::InvalidJson>(json::UnexpectedValue())));
    EXPECT_TRUE((caughtAs<Config>(InvalidConfigEntry())));
    EXPECT_TRUE((caughtAs<StreamError>(FileError())));
    EXPECT_FALSE((caughtAs<json::InvalidJson>(FileError())));
    EXPECT_FALSE((caughtAs<json::InvalidJson>(ConversionError("x"))));
    EXPECT_TRUE((caughtAs<General>(BadRange())));
    EXPECT_TRUE((caughtAs<General>(DuplicateEntity())));
    EXPECT_TRUE((caughtAs<General>(InvalidValue())));
    EXPECT_TRUE((caughtAs<General>(MissingEntity())));
    EXPECT_TRUE((caughtAs<General>(InvalidPath("/x"))));
}

TEST(Exceptions, WhatNamesLocationTypeAndItems)
{
    const std::string text = whatOf(exception::InvalidValue() << exception::ExceptionInfo("speed is negative")
                                                              << exception::KeyInfo("speed"));
    EXPECT_TRUE(contains(text, "ExceptionsTest.cpp(")) << text;
    EXPECT_TRUE(contains(text, "Throw in function ")) << text;
    EXPECT_TRUE(contains(text, "Dynamic exception type: ")) << text;
    EXPECT_TRUE(contains(text, "exception::InvalidValue")) << text;
    EXPECT_TRUE(contains(text, "[exception::exceptionInfo_*] = speed is negative")) << text;
    EXPECT_TRUE(contains(text, "[exception::keyInfo_*] = speed")) << text;
}

TEST(Exceptions, WhatIsStableAcrossCalls)
{
    try {
        BOOST_THROW_EXCEPTION(exception::MissingEntity() << exception::KeyInfo("device"));
    } catch (const std::exception& error) {
        const std::string first = error.what();
        EXPECT_EQ(first, std::string(error.what()));
    }
}

TEST(Exceptions, ConversionErrorCarriesItsText)
{
    const auto error = expectThrow<exception::ConversionError>(
        [] { BOOST_THROW_EXCEPTION(exception::ConversionError("FullScreen ")); });
    ASSERT_TRUE(error);
    EXPECT_EQ(errorItem<exception::StringValue>(*error), std::string("FullScreen "));
    const std::string text = error->what();
    EXPECT_TRUE(contains(text, "[exception::stringValue_*] = FullScreen \n")) << text;
}

TEST(Exceptions, InvalidPathCarriesThePath)
{
    const exception::InvalidPath error("/etc/orvex/missing.json");
    EXPECT_EQ(errorItem<exception::PathInfo>(error), std::string("/etc/orvex/missing.json"));
}

TEST(Exceptions, JsonItemsPrintAsUtf8)
{
    const std::string text = whatOf(exception::json::MissingNode()
                                    << exception::json::Key(QString::fromUtf8("устройства > 2 > адрес")));
    EXPECT_TRUE(contains(text, "[exception::json::jsonKey_*] = устройства > 2 > адрес")) << text;
}

TEST(Exceptions, ItemOfOneKindIsReplaced)
{
    exception::General error;
    error << exception::KeyInfo("first") << exception::KeyInfo("second");
    EXPECT_EQ(errorItem<exception::KeyInfo>(error), std::string("second"));
}

TEST(Exceptions, ForeignExceptionDetails)
{
    const std::runtime_error foreign("disk on fire");
    const exception::ForeignExceptionInfo info = exception::toForeignExceptionInfo(foreign);
    EXPECT_EQ(info.value().type, "St13runtime_error");
    EXPECT_EQ(info.value().what, "disk on fire");

    std::ostringstream stream;
    stream << info.value();
    EXPECT_EQ(stream.str(), "type: [St13runtime_error], what: [disk on fire]");

    const exception::ForeignExceptionDetails copy(info.value());
    EXPECT_EQ(copy.type, info.value().type);
    EXPECT_EQ(copy.what, info.value().what);

    const std::string text = whatOf(exception::InvalidConfigEntry() << info);
    EXPECT_TRUE(contains(text, "type: [St13runtime_error], what: [disk on fire]")) << text;
}

TEST(Exceptions, NoItemsShowsLocationAndTypeOnly)
{
    const std::string text = whatOf(exception::BadRange());
    EXPECT_TRUE(contains(text, "Dynamic exception type: ")) << text;
    EXPECT_FALSE(contains(text, "] = ")) << text;
}
