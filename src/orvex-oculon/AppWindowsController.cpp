#include "AppWindowsController.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QList>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQmlEngine>
#include <QQuickItem>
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

void AppWindowsController::destroyScriptWindows()
{
    const QObjectList roots = m_engine->rootObjects();
    QList<QPointer<QObject>> popups;
    QList<QPointer<QQuickItem>> orphans;
    QList<QPointer<QQuickWindow>> madeByScript;
    for (QWindow* window : QGuiApplication::allWindows()) {
        auto* quick = qobject_cast<QQuickWindow*>(window);
        if (!quick)
            continue;
        // A popup is a child of the item or window it was made in, wherever its own item is shown.
        for (QObject* child : quick->findChildren<QObject*>()) {
            if (child->inherits("QQuickPopup"))
                popups.append(child);
        }
        collectShownByScript(quick->contentItem(), &popups, &orphans);
        if (!roots.contains(quick))
            madeByScript.append(quick);
    }
    // The open popups close first, and their items leave the windows' overlays. They are deleted
    // with what holds them: a control keeps a plain pointer to its own popup (a combo box's list).
    for (const QPointer<QObject>& popup : popups) {
        if (popup && popup->property("opened").toBool())
            QMetaObject::invokeMethod(popup, "close");
    }
    // Then the items made without a parent and shown in a window (tab pages), which no window
    // deletes, then the windows QML made, with the windows and popups they hold.
    for (const QPointer<QQuickItem>& item : orphans)
        delete item.data();
    for (const QPointer<QQuickWindow>& window : madeByScript)
        delete window.data();
    // What their destruction handlers asked to delete later (a destroy() in QML).
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void AppWindowsController::collectShownByScript(QQuickItem* item, QList<QPointer<QObject>>* popups,
                                                QList<QPointer<QQuickItem>>* orphans)
{
    if (!item)
        return;
    for (QObject* child : item->children()) {
        if (child->inherits("QQuickPopup") && !popups->contains(child))
            popups->append(child);
    }
    for (QQuickItem* child : item->childItems()) {
        if (!child->parent() && QQmlEngine::objectOwnership(child) == QQmlEngine::JavaScriptOwnership) {
            orphans->append(child);
            // Its popups are its objects' children, out of every window's tree of objects.
            for (QObject* descendant : child->findChildren<QObject*>()) {
                if (descendant->inherits("QQuickPopup") && !popups->contains(descendant))
                    popups->append(descendant);
            }
        }
        collectShownByScript(child, popups, orphans);
    }
}

QString AppWindowsController::generateUuid() const
{
    return QUuid::createUuid().toString();
}
