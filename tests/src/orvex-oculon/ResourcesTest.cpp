// The client's resource collection: every resource that its QML documents and scripts name is in
// it, and every QML document in it compiles against start-up's registrations.
#include "ArchiveWiring.h"
#include "QmlRegistrations.h"

#include <gui/controls/Validators.h>

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>

#include <gtest/gtest.h>

namespace {

// Documents that the shell opens by URL and that later parts of the client bring: settings pages,
// camera, archive and fast action windows, the scanner and classifier dialogs. The shell copes
// with their absence.
const QSet<QString> laterDocuments = {
    QStringLiteral("settings/AboutContent.qml"),
};

QStringList bundleFiles(const QStringList& suffixes)
{
    QStringList files;
    QDirIterator it(QStringLiteral(":/"), QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Qt's own resources live under :/qt-project.org and the like.
        if (path.startsWith(QStringLiteral(":/qt-project.org")) || path.startsWith(QStringLiteral(":/qgradient")))
            continue;
        if (suffixes.contains(QFileInfo(path).suffix()))
            files << path;
    }
    files.sort();
    return files;
}

QString read(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return QString::fromUtf8(file.readAll());
}

} // namespace

TEST(ResourcesTest, EveryNamedResourceExists)
{
    // "qrc:/x", "qrc:///x" and ":/x" names of whole files, and relative script and directory imports.
    const QRegularExpression named(QStringLiteral(R"re((?:qrc:/{1,3}|["']:/)([A-Za-z0-9_/.-]+\.(?:qml|js|svg|png|gif|ico)))re"));
    const QRegularExpression relativeImport(QStringLiteral(R"re(^\s*(?:import|\.import)\s+"([^":]+)")re"),
                                            QRegularExpression::MultilineOption);
    const QStringList documents = bundleFiles({QStringLiteral("qml"), QStringLiteral("js")});
    ASSERT_GT(documents.size(), 50);
    int names = 0;
    for (const QString& document : documents) {
        const QString text = read(document);
        auto matches = named.globalMatch(text);
        while (matches.hasNext()) {
            const QString name = matches.next().captured(1);
            ++names;
            if (laterDocuments.contains(name))
                continue;
            EXPECT_TRUE(QFile::exists(QStringLiteral(":/") + name))
                << document.toStdString() << " names " << name.toStdString();
        }
        auto imports = relativeImport.globalMatch(text);
        while (imports.hasNext()) {
            const QString name = imports.next().captured(1);
            const QString path = QFileInfo(document).path() + QLatin1Char('/') + name;
            EXPECT_TRUE(QFileInfo::exists(path)) << document.toStdString() << " imports " << name.toStdString();
        }
    }
    EXPECT_GT(names, 50) << "the scan finds the names";
}

TEST(ResourcesTest, EveryPictureLoads)
{
    const QStringList pictures
        = bundleFiles({QStringLiteral("svg"), QStringLiteral("png"), QStringLiteral("gif"), QStringLiteral("ico")});
    ASSERT_GT(pictures.size(), 100);
    for (const QString& picture : pictures) {
        QImage image(picture);
        EXPECT_FALSE(image.isNull()) << picture.toStdString();
    }
}

TEST(ResourcesTest, EveryDocumentCompiles)
{
    qmlRegisterUncreatableTypes();
    registerQmlValueSingletons();
    registerTypes();
    qmlRegisterSingletonTypes();
    registerValidators();
    oculon::registerArchiveTypes();
    // The archive window's two selections; nothing here makes them, so they need no stores.
    oculon::registerArchiveSelections(nullptr, nullptr);
    QQmlEngine engine;
    for (const QString& document : bundleFiles({QStringLiteral("qml")})) {
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc") + document));
        EXPECT_TRUE(component.isReady()) << document.toStdString() << ": " << component.errorString().toStdString();
    }
}
