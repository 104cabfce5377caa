#pragma once

class QQuickWindow;

namespace zelttest {

/// Waits until every item of \a window that is to be laid out again has been: a change that
/// shows, hides or resizes an item inside a layout or a positioner places the items around it
/// only when the window next polishes, and an operator clicks what the window shows after that.
/// Returns only from a look that found nothing to lay out; false when the window has not laid
/// out within \a timeoutMs, or keeps asking for layouts.
bool waitForLayout(const QQuickWindow& window, int timeoutMs = 20000);

} // namespace zelttest
