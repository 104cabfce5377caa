#pragma once

#include <core/net/ConnectionSupervisor.h>

#include <QString>

#include <chrono>
#include <functional>

namespace zelttest {

/// Short intervals so that ping, pong and retry paths run in a second or two.
orvexcore::ConnectionTimings fastTimings();

/// Waits, handling events, until \a done holds or \a timeout passes; returns \a done().
bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));

} // namespace zelttest
