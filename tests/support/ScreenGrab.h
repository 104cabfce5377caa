#pragma once

#include <QString>

class QQuickWindow;

namespace zelttest {

/// Gives a screen test a real X display: when none is set, starts Xvfb (stopped at exit), points
/// DISPLAY at it and selects the xcb platform, with Mesa's software OpenGL so that map items
/// render. Call before the QGuiApplication exists. Returns false, with the reason in \a error,
/// when no display could be had.
bool ensureScreen(QString* error = nullptr);

/// Grabs the whole screen (QScreen::grabWindow(0)) and writes it to
/// <build>/test-artefacts/<suite>/<name>.png; returns the file's path, or an empty string when
/// the grab or the write failed.
QString grabScreen(const QString& suite, const QString& name);

/// Shows \a window, waits until it is exposed and has drawn a frame, then grabs the screen.
QString grabWindowScreen(QQuickWindow& window, const QString& suite, const QString& name);

} // namespace zelttest
