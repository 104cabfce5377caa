#include "OfflineMapTiles.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace zelttest {

QString offlineTileProviders(const QString& directory)
{
    const QDir root(directory);
    return tileProviders(directory,
                         QUrl::fromLocalFile(root.filePath(QStringLiteral("tiles"))).toString()
                             + QStringLiteral("/%z/%x/%y.png"));
}

QString tileProviders(const QString& directory, const QString& urlTemplate)
{
    const QDir root(directory);
    root.mkpath(QStringLiteral("providers"));
    for (const char* type : {"street", "satellite", "cycle", "transit", "night-transit", "terrain", "hiking"}) {
        QFile file(root.filePath(QStringLiteral("providers/") + QString::fromLatin1(type)));
        if (!file.open(QIODevice::WriteOnly))
            continue;
        const QJsonObject provider {{"UrlTemplate", urlTemplate},
                                    {"ImageFormat", "png"},
                                    {"QImageFormat", "Indexed8"},
                                    {"ID", QStringLiteral("offline-") + QString::fromLatin1(type)},
                                    {"MaximumZoomLevel", 19},
                                    {"MapCopyRight", "offline"},
                                    {"DataCopyRight", "offline"}};
        file.write(QJsonDocument(provider).toJson());
    }
    return QUrl::fromLocalFile(root.filePath(QStringLiteral("providers"))).toString() + QLatin1Char('/');
}

} // namespace zelttest
