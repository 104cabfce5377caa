#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class QQmlApplicationEngine;
class QQuickItem;
class QQuickWindow;

/// Loads and closes the client's top-level QML windows on the application's engine.
class AppWindowsController : public QObject
{
    Q_OBJECT

public:
    /// The engine becomes the controller's parent.
    explicit AppWindowsController(QQmlApplicationEngine* engine);

    void load(const QUrl& url);
    /// The first root object of the engine named \a name, when it is a window.
    QQuickWindow* find(const QString& name) const;
    /// Closes the window \a name and deletes it later: at once for \a delay <= 0, otherwise after
    /// \a delay milliseconds if it still exists then.
    void close(const QString& name, int delay);
    /// Closes the window \a name if there is one, then loads \a url afresh.
    void reload(const QString& name, const QUrl& url);
    /// At the end of the run, while the engine still lives: closes every open popup (dialogs and
    /// menus) of every window, then deletes the items QML made without a parent that a window
    /// shows and every window with no parent object that is not one of the engine's root objects
    /// (those QML made), with the windows and popups they hold, and runs the deletions they ask
    /// for; a dialog with a window of its own (QtQuick.Dialogs) goes before them. Left to the
    /// engine's last collection, a window made by QML goes after the QML data of its popups, and
    /// the popups then write into what is gone. The root objects stay for the engine.
    void destroyScriptWindows();

    Q_INVOKABLE QString generateUuid() const;

signals:
    void sendMessageToSplash(QString message);
    void reloadWindow(QString uuidAsString);

private:
    /// The popups below \a item in the items' tree, and the items there that have no parent
    /// object and belong to QML, with their own popups.
    static void collectShownByScript(QQuickItem* item, QList<QPointer<QObject>>* popups,
                                     QList<QPointer<QQuickItem>>* orphans);

    QQmlApplicationEngine* m_engine;
};
