#pragma once

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QString>
#include <QStringList>

namespace zelttest {

/// The text of the file at \a path, or an empty text when it cannot be read.
inline QString readSourceFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

/// Every file under \a dir whose name matches one of \a patterns, by its path, with its text.
inline QMap<QString, QString> readSourceTree(const QString& dir, const QStringList& patterns)
{
    QMap<QString, QString> files;
    QDirIterator it(dir, patterns, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(path, readSourceFile(path));
    }
    return files;
}

} // namespace zelttest
