#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <gtest/gtest.h>

namespace zelttest {

/// Whether a QML save or load answered {"ok": true} and nothing else.
inline bool fileOk(const QVariant& result)
{
    return result.toMap() == QVariantMap {{QStringLiteral("ok"), true}};
}

/// The "error" text of a failed QML save or load; fails the test when it did not fail.
inline QString fileError(const QVariant& result)
{
    const QVariantMap map = result.toMap();
    EXPECT_FALSE(map.value(QStringLiteral("ok")).toBool());
    return map.value(QStringLiteral("error")).toString();
}

} // namespace zelttest
