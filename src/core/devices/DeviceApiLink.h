#pragma once

#include "core/devices/DeviceConnectionState.h"

#include <gsl/pointers>

#include <QJsonObject>
#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace orvexcore {

class DeviceConnection;

/// What the radar and camera clients of a device share of the device's connection: the request
/// path, their topics and their reactions to the connection's signals, all of which end with this
/// object. Requests leave only while the connection is CONNECTED and are dropped silently
/// otherwise; each finished request reports its route's result to the connection, and a failure
/// is logged as "<route> failed: <text> (<code>)". The destructor unregisters the topics and
/// disconnects the reactions, and an answer that arrives afterwards reaches no handler. Lives on
/// the connection's thread and must not outlive the connection.
class DeviceApiLink
{
public:
    using ReplyHandler = std::function<void(const QJsonObject&)>;
    using ErrorHandler = std::function<void(int)>;
    using DoneHandler = std::function<void()>;
    using MessageHandler = std::function<void(const QJsonObject&)>;

    explicit DeviceApiLink(gsl::not_null<const DeviceConnection*> connection);
    ~DeviceApiLink();
    DeviceApiLink(const DeviceApiLink&) = delete;
    DeviceApiLink& operator=(const DeviceApiLink&) = delete;

    const DeviceConnection& connection() const { return *m_connection; }
    bool connected() const;

    /// GET whose reply goes to \a handler before SUCCESS is reported. A handler that cannot read
    /// the reply (it throws) fails the request: UNKNOWN is reported and the failure logged with
    /// 500 and the exception's text; what the handler stored before it threw stays. A handler
    /// that ended the client (and this object) ends the request: nothing is reported.
    void get(const QString& operation, const ReplyHandler& handler) const;
    /// POST whose reply is not read. On failure \a errorHandler gets the code before the result is
    /// reported and logged. \a done runs after either outcome, never for a dropped request.
    void post(const QString& operation, const QJsonObject& body, const ErrorHandler& errorHandler = {},
              const DoneHandler& done = {}) const;

    /// Registers \a handler for the pushed messages of \a type until this object ends; throws
    /// exception::DuplicateEntity when the type has a handler already.
    void subscribe(const QString& type, const MessageHandler& handler);
    /// Runs \a reaction on each change of the connection's state, inside the emission.
    void onStateChanged(const std::function<void(DeviceConnectionState::Value)>& reaction);
    /// Runs \a reaction each time the connection is ready for its owed requests.
    void onReadyForRequests(const std::function<void()>& reaction);

private:
    void report(const QString& operation, int code, const QString& text, const QString& sentToken) const;

    gsl::not_null<const DeviceConnection*> m_connection;
    /// Empty once the connection is gone: a device's move assignment ends the old connection
    /// before the old clients, and their topics went with it.
    QPointer<const DeviceConnection> m_connectionAlive;
    /// Expires with this object: the requests' callbacks test it before touching anything.
    std::shared_ptr<char> m_alive;
    QStringList m_topics;
    std::vector<QMetaObject::Connection> m_reactions;
};

} // namespace orvexcore
