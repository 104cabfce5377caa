#pragma once

#include "core/archive/Player.h"

#include <QObject>

namespace orvex {
namespace archive {
namespace core {

/// A player that can live on another thread and be reached by queued calls.
class QObjectPlayer : public QObject, public Player
{
    Q_OBJECT

public:
    explicit QObjectPlayer(QObject* parent = nullptr);
};

} // namespace core
} // namespace archive
} // namespace orvex
