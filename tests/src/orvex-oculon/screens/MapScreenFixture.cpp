#include "MapScreenFixture.h"

#include "OfflineMapTiles.h"
#include "WindowLayout.h"

#include <QmlRegistrations.h>

#include <QQmlComponent>
#include <QQmlContext>
#include <QSet>
#include <QTest>

namespace zelttest {

namespace {

bool registered = false;

} // namespace

MapScreenFixture::MapScreenFixture()
{
    if (!registered) {
        qmlRegisterUncreatableTypes();
        registerQmlValueSingletons();
        registerTypes();
        qmlRegisterSingletonTypes();
        registered = true;
    }
    view.latitude = 55.75;
    view.longitude = 37.6;
    view.zoom = 14;
    view.targetIconSize = 24;
    plugin.name = QStringLiteral("osm");
    plugin.cacheDirectory = dir.filePath(QStringLiteral("maps"));
    manager = std::make_unique<oculon::MapControlsManager>(&engine);
    manager->addMapControls("mainMapControls", view, plugin);
    controls = qobject_cast<MapControls*>(
        engine.rootContext()->contextProperty(QStringLiteral("mainMapControls")).value<QObject*>());
    // No network at all: the plug-in reads its tile providers from files, and they name tiles
    // in a folder that stays empty, so the map shows blank tiles.
    QVariantMap data = controls->getPlugin();
    QVariantMap parameters = data.value(QStringLiteral("parameters")).toMap();
    parameters.insert(QStringLiteral("osm.mapping.providersrepository.address"), offlineTileProviders(dir.path()));
    data.insert(QStringLiteral("parameters"), parameters);
    controls->setPlugin(data);
    views = new MapDisplaySettingsModel(savedViews, &engine);
    engine.rootContext()->setContextProperty(QStringLiteral("mapDisplaySettingsModel"), views);
}

MapScreenFixture::~MapScreenFixture()
{
    window.reset();
}

QQuickWindow* MapScreenFixture::load(const QString& body, const QString& imports)
{
    QQmlComponent component(&engine);
    component.setData(QStringLiteral("import QtQuick 2.15\nimport QtQuick.Window 2.15\nimport QtLocation 5.15\n"
                                     "import QtPositioning 5.15\nimport QtQuick.Controls.Material 2.15\n%1\n"
                                     "Window { id: mainWindow; width: 1000; height: 700; visible: true; color: 'white'\n"
                                     "%2\n}\n")
                          .arg(imports, body)
                          .toUtf8(),
                      QUrl(QStringLiteral("qrc:///maps/MapScreensTest.qml")));
    window.reset(qobject_cast<QQuickWindow*>(component.create()));
    EXPECT_TRUE(window) << component.errorString().toStdString() << problems().join('\n').toStdString();
    if (window)
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get(), 10000));
    return window.get();
}

QList<QObject*> MapScreenFixture::findAll(const char* name) const
{
    QList<QObject*> found;
    if (!window)
        return found;
    const QString wanted = QString::fromLatin1(name);
    QSet<QObject*> seen;
    QList<QObject*> queue {window.get()};
    while (!queue.isEmpty()) {
        QObject* object = queue.takeFirst();
        // A map lists the items it lost as null until it forgets them.
        if (!object || seen.contains(object))
            continue;
        seen.insert(object);
        if (object->objectName() == wanted)
            found << object;
        queue << object->children();
        if (auto* item = qobject_cast<QQuickItem*>(object)) {
            for (QQuickItem* child : item->childItems())
                queue << child;
            for (QQuickItem* mapItem : item->property("mapItems").value<QList<QQuickItem*>>())
                queue << mapItem;
        }
    }
    return found;
}

QObject* MapScreenFixture::findByType(const char* typeName) const
{
    if (!window)
        return nullptr;
    const QByteArray prefix = QByteArray(typeName) + "_QMLTYPE_";
    for (QObject* object : window->findChildren<QObject*>()) {
        if (QByteArray(object->metaObject()->className()).startsWith(prefix))
            return object;
    }
    return nullptr;
}

QPoint MapScreenFixture::centreOf(const QQuickItem* item)
{
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

void MapScreenFixture::click(const QQuickItem* item, Qt::MouseButton button)
{
    ASSERT_TRUE(item);
    // Where the operator sees the item: a change just made (a menu opened, a view saved into its
    // list) moves it only when the window next lays out.
    ASSERT_TRUE(zelttest::waitForLayout(*window));
    QTest::mouseClick(window.get(), button, Qt::NoModifier, centreOf(item));
}

void MapScreenFixture::settle()
{
    if (!window)
        return;
    window->requestUpdate();
    QTest::qWait(50);
}

QStringList MapScreenFixture::problems() const
{
    QStringList lines = messages.texts(QtWarningMsg) + messages.texts(QtCriticalMsg);
    // The "osm" plug-in reports at warning level that it read its providers; no fault.
    lines.removeAll(QStringLiteral("QGeoTileFetcherOsm: all providers resolved"));
    return lines;
}

} // namespace zelttest
