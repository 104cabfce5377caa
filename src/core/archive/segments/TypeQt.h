#pragma once

#include <QObject>
#include <QString>

namespace orvex {
namespace archive {
namespace core {
namespace segments {

/// The recording kinds for QML, with the numbers of Type.
class TypeQt : public QObject
{
    Q_OBJECT

public:
    enum class Value : int {
        BROADCAST = 0,
        VIDEO = 1,
        TRACKS = 2,
    };
    Q_ENUM(Value)

    explicit TypeQt(QObject* parent = nullptr);

    /// The translated label; broadcasts and tracks share one. "Invalid value" for other numbers.
    Q_INVOKABLE static QString toDisplayString(TypeQt::Value value);
    /// The enumerator's name; "Invalid value" for other numbers.
    Q_INVOKABLE static QString toInternalString(TypeQt::Value value);
};

} // namespace segments
} // namespace core
} // namespace archive
} // namespace orvex
