#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <functional>

class QWebSocket;

namespace orvexcore {

/// Intervals of a supervised WebSocket. The defaults are the production values; tests shorten
/// them.
struct ConnectionTimings
{
    std::chrono::milliseconds ping {5000};
    /// Also the limit for the WebSocket handshake of one opening.
    std::chrono::milliseconds pong {4000};
    std::chrono::milliseconds retry {5000};
};

/// The step machine shared by the device connection and the supervised server connection: opens
/// a WebSocket, keeps it alive with ping and pong, and opens it again after a loss. The owner
/// keeps the published state and the addresses; the supervisor asks for them through hooks.
class ConnectionSupervisor : public QObject
{
    Q_OBJECT

public:
    enum class Step {
        OFF = 0,
        TIMEOUT = 1,
        INFO_REQUEST = 2,
        WEBSOCKET = 3,
    };

    enum class Phase {
        Disconnected,
        Connecting,
        Connected,
    };

    struct Hooks
    {
        /// Whether the address may be tried at all.
        std::function<bool()> addressUsable;
        /// The WebSocket URL of the next opening.
        std::function<QUrl()> webSocketUrl;
        /// Publishes a new state; returns whether it changed.
        std::function<bool(Phase)> setPhase;
    };

    /// \a logPrefix and \a name begin every log line ("Device " or "Connection ", then the name).
    ConnectionSupervisor(QString logPrefix, QString name, QWebSocket* socket, Hooks hooks, QObject* parent);

    void start(bool timeout);
    void stop();
    void restart(bool timeout);

    void setTimings(const ConnectionTimings& timings);
    const ConnectionTimings& timings() const { return m_timings; }
    /// Whether the machine runs: connecting, connected or waiting to try again; false once
    /// stopped (also after an unusable address).
    bool isRunning() const { return m_step != Step::OFF; }

    /// The URL of the last opening, for log lines; empty before the first.
    QString url() const;

private:
    void makeStep();
    void infoRequest();
    void openWS();
    void closeWS();
    void tryRestart(bool timeout);
    void scheduleStep(Step step);
    void scheduleStep(std::chrono::milliseconds delay, Step step);

    void onConnected();
    void onDisconnected();
    void onError();
    void onPong(quint64 elapsed);
    void onPingTimer();
    void onPongTimeout();
    void onOpenTimeout();

    QString m_prefix;
    QWebSocket* m_socket;
    Hooks m_hooks;
    ConnectionTimings m_timings;
    QTimer m_pingTimer;
    QTimer m_pongTimer;
    /// Runs from each start of the pong deadline, to tell how late the deadline was seen.
    QElapsedTimer m_pongWait;
    /// Whether the running pong deadline was already given its one look past the pending events.
    bool m_pongDeadlineExtended = false;
    QTimer m_openTimer;
    QTimer m_stepTimer;
    Step m_step = Step::OFF;
    /// Whether the socket's opening belongs to the running attempt: a socket closed by this
    /// machine reports its closing later, by which time the next attempt may be under way.
    bool m_socketInUse = false;
};

} // namespace orvexcore
