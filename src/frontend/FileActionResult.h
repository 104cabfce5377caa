#pragma once

#include <QString>
#include <QUrl>
#include <QVariant>

#include <functional>

namespace oculon {

/// Reads or writes one operator-chosen file given its local path.
using FileAction = std::function<void(const QString& path)>;

/// Runs \a action on the local path of \a fileUrl and reports the outcome the way QML save and
/// load buttons expect it: {"ok": true}, or {"ok": false, "error": text} with text made of
/// \a errorPrefix (its %1 filled with the path) and the reason. Nothing is thrown into QML; a
/// failure is also logged as a warning. Only absolute paths on this host are used: "file://host/x"
/// would otherwise open the local "//host/x" and a relative URL would land wherever the program
/// was started.
QVariant runFileAction(const QUrl& fileUrl, const QString& errorPrefix, const FileAction& action);

} // namespace oculon
