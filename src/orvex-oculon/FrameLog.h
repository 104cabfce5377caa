#pragma once

class QQuickWindow;

namespace oculon {

/// For measurements of a running client: when the environment variable OCULON_FRAME_LOG names a
/// file, appends to it every ten seconds one JSON line with the seconds since the start ("t"), the
/// intervals in milliseconds between the frames that \a window swapped in that time ("intervals")
/// and the longest stall of the GUI thread ("stall", milliseconds by which a 20 ms timer came
/// late). Without the variable it does nothing.
void startFrameLog(QQuickWindow* window);

/// For tests of a running client: when the environment variable ORVEX_OCULON_FRAME_LOG names a
/// file, appends to it the wall-clock time in milliseconds since the epoch of every frame that
/// \a window swaps, one a line, as it is swapped: a test measures from it how soon the window
/// paints after an input it sent. Without the variable it does nothing.
void startFrameTimesLog(QQuickWindow* window);

} // namespace oculon
