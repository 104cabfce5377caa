#include "AppWindowsController.h"

#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTimer>
#include <QUuid>

namespace {

void closeAndDelete(QQuickWindow* window)
{
    window->close();
    window->deleteLater();
}

} // namespace

AppWindowsController::AppWindowsController(QQmlApplicationEngine* engine)
    : QObject(engine)
    , m_engine(engine)
{
    connect(this, &AppWindowsController::reloadWindow, this,
            [this](const QString& uuidAsString) { reload(uuidAsString, QUrl(QStringLiteral("qrc:/MainWindow.qml"))); });
}

void AppWindowsController::load(const QUrl& url)
{
    m_engine->load(url);
}

QQuickWindow* AppWindowsController::find(const QString& name) const
{
    for (QObject* root : m_engine->rootObjects()) {
        if (root && root->objectName() == name)
            return qobject_cast<QQuickWindow*>(root);
    }
    return nullptr;
}

void AppWindowsController::close(const QString& name, int delay)
{
    QQuickWindow* window = find(name);
    if (!window)
        return;
    if (delay <= 0) {
        closeAndDelete(window);
        return;
    }
    QPointer<QQuickWindow> guarded(window);
    QTimer::singleShot(delay, this, [guarded] {
        if (guarded)
            closeAndDelete(guarded);
    });
}

void AppWindowsController::reload(const QString& name, const QUrl& url)
{
    if (QQuickWindow* window = find(name))
        closeAndDelete(window);
    m_engine->clearComponentCache();
    m_engine->load(url);
}

QString AppWindowsController::generateUuid() const
{
    return QUuid::createUuid().toString();
}
