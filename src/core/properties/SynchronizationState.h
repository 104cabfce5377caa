#pragma once

#include <QObject>
#include <QString>

namespace orvexcore {

/// Whether a radar setting edited in the client has reached the radar.
class SynchronizationState : public QObject
{
    Q_OBJECT

public:
    enum Value : quint32
    {
        UNKNOWN = 0,
        SYNCHRONIZED = 1,
        WAIT_CONFIRM = 2,
        CONFIRMED = 3,
        DIFFERENT = 4,
        NOT_PERMITTED = 5,
    };
    Q_ENUM(Value)

    explicit SynchronizationState(QObject* parent = nullptr);
    ~SynchronizationState() override;

    /// The enumerator named exactly \a string; throws exception::ConversionError otherwise.
    Q_INVOKABLE static SynchronizationState::Value fromQString(const QString& string);
    /// The enumerator's name; empty for a number without an enumerator.
    Q_INVOKABLE static QString toQString(const SynchronizationState::Value& value);
    /// The translated display text; "Invalid value" for a number without an enumerator.
    Q_INVOKABLE static QString toDisplayString(SynchronizationState::Value value);
};

} // namespace orvexcore
