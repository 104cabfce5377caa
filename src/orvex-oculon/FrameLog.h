#pragma once

class QQuickWindow;

namespace oculon {

/// For measurements of a running client: when the environment variable OCULON_FRAME_LOG names a
/// file, appends to it every ten seconds one JSON line with the seconds since the start ("t"), the
/// intervals in milliseconds between the frames that \a window swapped in that time ("intervals")
/// and the longest stall of the GUI thread ("stall", milliseconds by which a 20 ms timer came
/// late). Without the variable it does nothing.
void startFrameLog(QQuickWindow* window);

} // namespace oculon
