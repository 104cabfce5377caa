#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace zelttest {

/// A throw-away PostgreSQL server for one test process: a copy of a cluster that initdb made once
/// for the machine (kept in the temporary folder), started with pg_ctl on a free loopback port,
/// with password authentication over TCP. As root the commands
/// run as the "postgres" user, since the server refuses to run as root. The destructor stops
/// the server and removes the directory.
class PostgresServer
{
public:
    PostgresServer();
    ~PostgresServer();
    PostgresServer(const PostgresServer&) = delete;
    PostgresServer& operator=(const PostgresServer&) = delete;

    /// The bin folder of the newest installed server, or empty when initdb and pg_ctl are absent:
    /// the only reason to skip a test that needs a server.
    static QString binDir();

    /// Creates the cluster on the first call, then starts the server and waits until it accepts
    /// connections. False with error() set when that fails.
    bool start();
    /// Stops the server (fast shutdown: its clients are disconnected) and waits for it.
    bool stop();

    QString error() const { return m_error; }
    QString host() const { return QStringLiteral("127.0.0.1"); }
    int port() const { return m_port; }
    /// The superuser with password authentication; "postgres" is its database.
    QString user() const { return QStringLiteral("oculon_test"); }
    QString password() const { return m_password; }

private:
    bool initialise();
    bool ensureTemplate(const QString& templateDir);
    bool handToServerUser(const QString& path);
    bool run(const QString& tool, const QStringList& arguments, int timeoutMs);
    QString logTail() const;

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_password;
    QString m_error;
    int m_port = 0;
    bool m_initialised = false;
    bool m_running = false;
};

} // namespace zelttest
