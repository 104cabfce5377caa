#pragma once

#include <functional>

namespace zelttest {

/// Runs the current thread's event loop for about \a milliseconds.
void spinEventLoop(int milliseconds);

/// Runs the event loop until \a done is true or \a timeoutMs has passed; returns done().
bool spinUntil(const std::function<bool()>& done, int timeoutMs = 5000);

} // namespace zelttest
