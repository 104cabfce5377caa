#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

class QQmlApplicationEngine;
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

    Q_INVOKABLE QString generateUuid() const;

signals:
    void sendMessageToSplash(QString message);
    void reloadWindow(QString uuidAsString);

private:
    QQmlApplicationEngine* m_engine;
};
