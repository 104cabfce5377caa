#pragma once

#include "TestSupport.h"

#include <exception/ConversionError>
#include <json/JsonComposer>
#include <json/JsonExceptions>
#include <json/JsonParser>

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <string>

namespace zelttest {

/// Runs \a action, expects an \a E, and checks the JSON key path it carries ("" for none).
template<typename E, typename Action>
void expectJsonFailure(Action&& action, const QString& keyPath)
{
    const auto error = expectThrow<E>(std::forward<Action>(action));
    if (!error)
        return;
    EXPECT_EQ(errorItem<exception::json::Key>(*error).value_or(QString()), keyPath);
}

/// The compact JSON text of a value, for readable comparisons.
inline std::string compactJson(const QJsonValue& value)
{
    QJsonArray array{value};
    const QByteArray text = QJsonDocument(array).toJson(QJsonDocument::Compact);
    return text.mid(1, text.size() - 2).toStdString();
}

} // namespace zelttest
