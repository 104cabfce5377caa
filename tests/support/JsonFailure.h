#pragma once

#include "TestSupport.h"

#include <exception/ConversionError>
#include <exception/InvalidValue>
#include <json/JsonExceptions>
#include <json/JsonParser>

#include <boost/exception/get_error_info.hpp>

#include <QJsonValue>
#include <QString>

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace zelttest {

/// The kinds of reading failure a table of bad JSON values expects.
enum class JsonFailure
{
    UnexpectedType,
    MissingNode,
    UnexpectedValue,
    ConversionError,
    InvalidValue,
};

inline const char* toString(JsonFailure failure)
{
    switch (failure) {
    case JsonFailure::UnexpectedType: return "UnexpectedType";
    case JsonFailure::MissingNode: return "MissingNode";
    case JsonFailure::UnexpectedValue: return "UnexpectedValue";
    case JsonFailure::ConversionError: return "ConversionError";
    case JsonFailure::InvalidValue: return "InvalidValue";
    }
    return "?";
}

inline std::ostream& operator<<(std::ostream& stream, JsonFailure failure)
{
    return stream << toString(failure);
}

/// True when \a error is of the exact kind \a failure names.
inline bool isFailure(const exception::General& error, JsonFailure failure)
{
    switch (failure) {
    case JsonFailure::UnexpectedType: return dynamic_cast<const exception::json::UnexpectedType*>(&error);
    case JsonFailure::MissingNode: return dynamic_cast<const exception::json::MissingNode*>(&error);
    case JsonFailure::UnexpectedValue: return dynamic_cast<const exception::json::UnexpectedValue*>(&error);
    case JsonFailure::ConversionError: return dynamic_cast<const exception::ConversionError*>(&error);
    case JsonFailure::InvalidValue: return dynamic_cast<const exception::InvalidValue*>(&error);
    }
    return false;
}

/// The key path a kit exception carries, "" when it has none.
inline QString keyPath(const exception::General& error)
{
    if (const QString* path = boost::get_error_info<exception::json::Key>(error))
        return *path;
    return QString();
}

/// Runs \a read and checks that it fails with \a failure at \a path (keys joined by " > ").
template<typename Read>
void expectJsonFailure(Read&& read, JsonFailure failure, const QString& path)
{
    try {
        read();
        ADD_FAILURE() << "nothing was thrown, expected " << failure << " at '" << path.toStdString() << "'";
    } catch (const exception::General& error) {
        EXPECT_TRUE(isFailure(error, failure)) << "expected " << failure << ", got " << error.what();
        EXPECT_EQ(keyPath(error).toStdString(), path.toStdString());
    }
}

/// Reads a T from \a value and checks the failure.
template<typename T>
void expectReadFailure(const QJsonValue& value, JsonFailure failure, const QString& path)
{
    expectJsonFailure([&] { FromJsonConverter<T>::get(value); }, failure, path);
}

/// One reading that must fail: the JSON text, the kind of failure and the key path.
struct BadJsonRead
{
    const char* text;
    JsonFailure failure;
    const char* path;
};

/// Reads a T from each text of \a cases and checks its failure.
template<typename T>
void expectReadFailures(const std::vector<BadJsonRead>& cases)
{
    for (const BadJsonRead& bad : cases) {
        SCOPED_TRACE(bad.text);
        expectReadFailure<T>(jsonValue(bad.text), bad.failure, QString::fromUtf8(bad.path));
    }
}

} // namespace zelttest
