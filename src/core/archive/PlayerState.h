#pragma once

#include <QObject>
#include <QString>

namespace orvex {
namespace archive {
namespace core {

/// State of the archive server's player. STOPPED is also the answer of a player that knows none yet.
enum class PlayerState : int {
    STOPPED = 0,
    PAUSED = 1,
    PLAYING = 2,
};

/// The player states for the meta-object system, with the numbers of PlayerState. Their names are
/// the JSON form of a state.
class PlayerStateQt : public QObject
{
    Q_OBJECT

public:
    enum class Value : int {
        STOPPED = 0,
        PAUSED = 1,
        PLAYING = 2,
    };
    Q_ENUM(Value)

    explicit PlayerStateQt(QObject* parent = nullptr);

    /// The state named exactly \a string; throws exception::ConversionError carrying it otherwise.
    Q_INVOKABLE static PlayerStateQt::Value fromQString(const QString& string);
    /// The enumerator's name; the empty text for a number without one.
    Q_INVOKABLE static QString toQString(PlayerStateQt::Value value);
    /// The translated text shown to the operator; "Invalid value" for a number without a state.
    Q_INVOKABLE static QString toDisplayString(PlayerStateQt::Value value);
};

} // namespace core
} // namespace archive
} // namespace orvex
