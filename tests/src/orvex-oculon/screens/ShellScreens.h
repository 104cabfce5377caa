#pragma once

#include "QtMessageCapture.h"

#include <QmlRegistrations.h>

#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickWindow>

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
    registered = true;
}

inline QString warnings(const QtMessageCapture& messages)
{
    return (messages.texts(QtWarningMsg) + messages.texts(QtCriticalMsg)).join('\n');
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
