#pragma once

class QQuickWindow;

namespace zelttest {

/// Waits until every item of \a window that is to be laid out again has been: a change that
/// shows, hides or resizes an item inside a layout or a positioner places the items around it
/// only when the window next polishes, and an operator clicks what the window shows after that.
/// Returns only from a look that found nothing left for the window to lay out; false when the
/// window has not laid out within \a timeoutMs. An item that left the window with its layout
/// pending (a tool tip that closed first) is nothing the window lays out, so nothing to wait for.
bool waitForLayout(const QQuickWindow& window, int timeoutMs = 20000);

} // namespace zelttest
