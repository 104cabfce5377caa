#pragma once

#include <QObject>

/// Commands of a radar's record player; the numbers travel to the device service as
/// "player_command".
namespace RecordsPlayer {
Q_NAMESPACE

enum Commands : quint32
{
    ENABLE = 0,
    DISABLE = 1,
    PLAY = 2,
    STOP = 3,
    PAUSE = 4
};
Q_ENUM_NS(Commands)

/// Registers the enumeration with QML ("Oculon.Types" 1.0).
void registerTypes();

} // namespace RecordsPlayer
