#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

class QWebSocket;

/// The base of a feed that a server pushes to over one WebSocket: owns the socket, makes a fresh
/// one on request, hands every binary frame to the derived class and logs connection attempts
/// and socket errors under the feed's name. It never reconnects by itself.
class Provider : public QObject
{
    Q_OBJECT

public:
    /// Makes no socket; the derived class makes and opens it.
    Provider(const QString& name, const QUrl& url, QObject* parent);
    ~Provider() override;

    /// The current socket, null before the first initSocket.
    QWebSocket* socket() const;
    /// Replaces the socket by a new one that is not opened yet; \a url only names it in the log.
    void initSocket(const QUrl& url);
    /// Opens the current socket; initSocket must have made one.
    void openSocket(const QUrl& url);
    /// A new socket, opened on \a url, then socketUpdated().
    virtual void updateSocket(const QUrl& url);

signals:
    void socketUpdated();

protected slots:
    /// The payload of each binary frame of the current socket.
    virtual void processMessage(const QByteArray& message) = 0;

protected:
    const QString& name() const;

private:
    QString m_name;
    QWebSocket* m_broadcastServerSocket = nullptr;
};
