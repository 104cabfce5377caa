#pragma once

#include <QObject>
#include <QString>

namespace orvexcore {

/// Health grade of a unit.
class UnitCondition : public QObject
{
    Q_OBJECT

public:
    enum Value : quint32
    {
        NORMAL = 0,
        INTERFERENCE = 1,
        CRITICAL = 2,
        FAILURE = 3,
    };
    Q_ENUM(Value)

    explicit UnitCondition(QObject* parent = nullptr);
    ~UnitCondition() override;

    /// The enumerator named exactly \a string; throws exception::ConversionError otherwise.
    Q_INVOKABLE static UnitCondition::Value fromQString(const QString& string);
    /// The enumerator's name; empty for a number without an enumerator.
    Q_INVOKABLE static QString toQString(UnitCondition::Value value);
    /// The translated display text; "Invalid value" for a number without an enumerator.
    Q_INVOKABLE static QString toDisplayString(UnitCondition::Value value);
};

} // namespace orvexcore
