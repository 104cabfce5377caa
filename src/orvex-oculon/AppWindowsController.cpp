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

namespace {

/// A popup of Qt Quick Controls, or a dialog of QtQuick.Dialogs (its content in a window of its own).
bool isPopup(const QObject* object)
{
    return object->inherits("QQuickPopup") || object->inherits("QQuickAbstractDialog");
}

} // namespace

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
            if (isPopup(child))
                popups.append(child);
        }
        collectShownByScript(quick->contentItem(), &popups, &orphans);
        // A window with a parent object is that object's and goes with it: a dialog's own window
        // (QtQuick.Dialogs makes one for its QML content and reads it while it lives), a window
        // declared inside an item.
        if (!roots.contains(quick) && !quick->parent())
            madeByScript.append(quick);
    }
    // The open popups close first, and their items leave the windows' overlays. They are deleted
    // with what holds them: a control keeps a plain pointer to its own popup (a combo box's list).
    // Each closes without its exit transition, so that it tells "closed" now: a popup still
    // closing as the engine goes tells it to a handler whose context has gone (the destroy() of
    // a menu made when asked for). One already closing (its transition held, as in a window that
    // no longer draws: a menu whose entry opened a window) is opened and closed again without
    // transitions, which ends at once.
    for (const QPointer<QObject>& popup : popups) {
        if (!popup || !popup->inherits("QQuickPopup") || !popup->property("visible").toBool())
            continue;
        const bool closing = !popup->property("opened").toBool();
        popup->setProperty("enter", QVariant::fromValue<QObject*>(nullptr));
        popup->setProperty("exit", QVariant::fromValue<QObject*>(nullptr));
        if (closing)
            QMetaObject::invokeMethod(popup, "open");
        QMetaObject::invokeMethod(popup, "close");
    }
    // A dialog that shows its QML content in a window of its own (QtQuick.Dialogs) goes before
    // the window it was made in: that content's bindings read the dialog's window, which a
    // window deleted around the dialog takes away first.
    for (const QPointer<QObject>& dialog : popups) {
        if (dialog && dialog->inherits("QQuickAbstractDialog"))
            delete dialog.data();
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
        if (isPopup(child) && !popups->contains(child))
            popups->append(child);
    }
    for (QQuickItem* child : item->childItems()) {
        if (!child->parent() && QQmlEngine::objectOwnership(child) == QQmlEngine::JavaScriptOwnership) {
            orphans->append(child);
            // Its popups are its objects' children, out of every window's tree of objects.
            for (QObject* descendant : child->findChildren<QObject*>()) {
                if (isPopup(descendant) && !popups->contains(descendant))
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
