#pragma once

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QString>
#include <QStringList>

namespace zelttest {

/// Every C++, QML and JavaScript file under \a root, by its path from the repository's root
/// (\a prefix and the path from \a root), but \a skipped (paths from \a root).
inline QMap<QString, QString> sourceFiles(const QDir& root, const QString& prefix, const QStringList& skipped)
{
    QMap<QString, QString> sources;
    QDirIterator it(root.path(), {"*.cpp", "*.h", "*.qml", "*.js"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = root.relativeFilePath(path);
        if (skipped.contains(relative))
            continue;
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            sources.insert(prefix + relative, QString::fromUtf8(file.readAll()));
    }
    return sources;
}

/// Every C++, QML and JavaScript file under the tests' folder \a root, by its path from the
/// repository's root ("tests/..."), but \a skipped (paths from \a root): the scans of the tests'
/// own sources read them all, less the files that break their rules on purpose.
inline QMap<QString, QString> testSourceFiles(const QDir& root, const QStringList& skipped)
{
    return sourceFiles(root, QStringLiteral("tests/"), skipped);
}

} // namespace zelttest
