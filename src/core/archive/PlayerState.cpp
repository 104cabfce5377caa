#include "PlayerState.h"

#include <qt/MetaEnum>

namespace orvex {
namespace archive {
namespace core {

static_assert(static_cast<int>(PlayerStateQt::Value::STOPPED) == static_cast<int>(PlayerState::STOPPED)
                  && static_cast<int>(PlayerStateQt::Value::PAUSED) == static_cast<int>(PlayerState::PAUSED)
                  && static_cast<int>(PlayerStateQt::Value::PLAYING) == static_cast<int>(PlayerState::PLAYING),
              "the two enumerations convert into each other by number");

PlayerStateQt::PlayerStateQt(QObject* parent)
    : QObject(parent)
{ }

PlayerStateQt::Value PlayerStateQt::fromQString(const QString& string)
{
    return qt::metaEnumFromString<Value>(string);
}

QString PlayerStateQt::toQString(PlayerStateQt::Value value)
{
    return qt::metaEnumToString(value);
}

QString PlayerStateQt::toDisplayString(PlayerStateQt::Value value)
{
    switch (value) {
    case Value::STOPPED:
        return tr("Stopped");
    case Value::PAUSED:
        return tr("Paused");
    case Value::PLAYING:
        return tr("Playing");
    }
    return tr("Invalid value");
}

} // namespace core
} // namespace archive
} // namespace orvex
