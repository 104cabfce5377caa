#pragma once

#include "QtMessageCapture.h"

#include <QmlRegistrations.h>
#include <gui/controls/Validators.h>

#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <algorithm>
#include <deque>
#include <initializer_list>
#include <set>

#include <gtest/gtest.h>

#include <memory>

namespace zelttest {

/// The QML registrations of start-up, once per process.
inline void registerOnce()
{
    static bool registered = false;
    if (registered)
        return;
    qmlRegisterUncreatableTypes();
    registerQmlValueSingletons();
    registerTypes();
    qmlRegisterSingletonTypes();
    registerValidators();
    registered = true;
}

/// The first object named \a name under \a root, through object children and visual children
/// both: pages made without a parent hang in the visual tree only.
template<typename T = QQuickItem>
T* findNamed(QObject* root, const QString& name)
{
    std::deque<QObject*> queue {root};
    if (auto* window = qobject_cast<QQuickWindow*>(root))
        queue.push_back(window->contentItem());
    std::set<QObject*> seen;
    while (!queue.empty()) {
        QObject* object = queue.front();
        queue.pop_front();
        if (!object || !seen.insert(object).second)
            continue;
        if (object->objectName() == name) {
            if (auto* found = qobject_cast<T*>(object))
                return found;
        }
        for (QObject* child : object->children())
            queue.push_back(child);
        if (auto* item = qobject_cast<QQuickItem*>(object)) {
            for (QQuickItem* child : item->childItems())
                queue.push_back(child);
        }
    }
    return nullptr;
}

/// The first object named \a name under \a window.
template<typename T = QQuickItem>
T* findNamed(QQuickWindow& window, const char* name)
{
    return findNamed<T>(&window, QString::fromLatin1(name));
}

/// The button of \a popup's footer that reads \a text, as the operator finds it.
inline QQuickItem* footerButton(QObject* popup, const QString& text)
{
    std::deque<QQuickItem*> queue {popup ? popup->property("footer").value<QQuickItem*>() : nullptr};
    while (!queue.empty()) {
        QQuickItem* item = queue.front();
        queue.pop_front();
        if (!item)
            continue;
        if (item->inherits("QQuickAbstractButton") && item->property("text").toString() == text)
            return item;
        for (QQuickItem* child : item->childItems())
            queue.push_back(child);
    }
    return nullptr;
}

/// Closes each popup named in \a names under \a window, as the operator leaves it, and waits until
/// it is gone (each destroys itself once closed); the names of those that stayed.
inline QStringList closeUntilGone(QQuickWindow& window, std::initializer_list<const char*> names)
{
    QStringList stayed;
    for (const char* name : names) {
        const QString wanted = QString::fromLatin1(name);
        if (QObject* popup = findNamed<QObject>(&window, wanted))
            QMetaObject::invokeMethod(popup, "close");
        if (!QTest::qWaitFor([&] { return !findNamed<QObject>(&window, wanted); }, 5000))
            stayed << wanted;
    }
    return stayed;
}

/// The warnings and errors of a run; the tile plug-in's report that its offline providers were
/// read, and that it gave up on a tile of its empty folder, are no problem.
inline QString warnings(const QtMessageCapture& messages)
{
    QStringList lines = messages.texts(QtWarningMsg) + messages.texts(QtCriticalMsg);
    lines.removeAll(QStringLiteral("QGeoTileFetcherOsm: all providers resolved"));
    lines.erase(std::remove_if(lines.begin(), lines.end(),
                               [](const QString& line) {
                                   return line.startsWith(QStringLiteral("QGeoTileRequestManager: Failed to fetch tile"));
                               }),
                lines.end());
    return lines.join('\n');
}

/// The shell's windows and pieces with the real objects, on a real screen.
class ShellScreensTest : public ::testing::Test
{
protected:
    ShellScreensTest() { registerOnce(); }

    /// \a qml, a window document, loaded as if it were a file of the bundle's root.
    std::unique_ptr<QQuickWindow> loadWindow(const QByteArray& qml)
    {
        QQmlComponent component(&engine);
        component.setData(qml, QUrl("qrc:///ShellScreensTest.qml"));
        std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow*>(component.create()));
        EXPECT_TRUE(window) << component.errorString().toStdString();
        return window;
    }

    QtMessageCapture messages;
    QQmlApplicationEngine engine;
};

} // namespace zelttest
