#pragma once

#include <boost/exception/get_error_info.hpp>

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace zelttest {

/// Runs \a action, expects it to throw an \a E, and returns a copy of the exception so the
/// test can inspect its error items.
template<typename E, typename Action>
std::optional<E> expectThrow(Action&& action)
{
    try {
        action();
    } catch (const E& error) {
        return error;
    } catch (const std::exception& other) {
        ADD_FAILURE() << "unexpected exception: " << other.what();
        return std::nullopt;
    }
    ADD_FAILURE() << "nothing was thrown";
    return std::nullopt;
}

/// The value of error item \a Info, or nullopt when the exception has none.
template<typename Info, typename E>
std::optional<typename Info::value_type> errorItem(const E& error)
{
    if (const auto* value = boost::get_error_info<Info>(error))
        return *value;
    return std::nullopt;
}

/// The top-level object of a JSON text (empty when the text is not an object).
QJsonObject jsonObject(const char* text);

/// The JSON value of a text such as "1", "[1, 2]" or "null".
QJsonValue jsonValue(const char* text);

/// \a root with \a value put at \a path: object keys, or array indexes written as numbers
/// ({"area", "1"} is the second element of the member "area").
QJsonValue replacedAt(const QJsonValue& root, const QStringList& path, const QJsonValue& value);

/// Writes \a content to \a path, creating or replacing the file. Fails the test on error.
void writeFile(const QString& path, const QByteArray& content);

/// The whole content of \a path, or an empty array when it cannot be read.
QByteArray readFile(const QString& path);

/// The resident memory of the process, in bytes, once the heap has given back the pages it does
/// not use (else memory kept for good could hide in pages freed before); -1 when unknown.
qint64 residentBytes();

} // namespace zelttest
