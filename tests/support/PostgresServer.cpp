#include "PostgresServer.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QUuid>

#include <algorithm>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zelttest {

namespace {

constexpr int toolTimeoutMs = 60000;

/// A port that is free on 127.0.0.1 now (the kernel's choice for port 0).
int freeLoopbackPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return 0;
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

} // namespace

PostgresServer::PostgresServer() = default;

PostgresServer::~PostgresServer()
{
    if (m_running)
        run(QStringLiteral("pg_ctl"), {"-D", m_dir->filePath("data"), "-m", "immediate", "-w", "stop"}, toolTimeoutMs);
}

QString PostgresServer::binDir()
{
    const QDir root(QStringLiteral("/usr/lib/postgresql"));
    QStringList versions = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    std::sort(versions.begin(), versions.end(),
              [](const QString& a, const QString& b) { return a.toDouble() > b.toDouble(); });
    for (const QString& version : versions) {
        const QString bin = root.filePath(version + "/bin");
        if (QFile::exists(bin + "/initdb") && QFile::exists(bin + "/pg_ctl"))
            return bin;
    }
    return {};
}

bool PostgresServer::start()
{
    if (m_running)
        return true;
    if (!m_initialised && !initialise())
        return false;
    // The port may be taken between choosing and binding it; another free one is tried then. A
    // restart keeps its port: clients know it.
    const bool choosePort = m_port == 0;
    for (int attempt = 0; attempt < (choosePort ? 3 : 1); ++attempt) {
        if (choosePort)
            m_port = freeLoopbackPort();
        const QString options = QStringLiteral("-p %1 -k %2 -c listen_addresses=127.0.0.1 -c timezone=UTC -F")
                                    .arg(m_port)
                                    .arg(m_dir->path());
        if (run(QStringLiteral("pg_ctl"),
                {"-D", m_dir->filePath("data"), "-l", m_dir->filePath("server.log"), "-w", "-t", "60", "-o", options,
                 "start"},
                toolTimeoutMs)) {
            m_running = true;
            return true;
        }
    }
    return false;
}

bool PostgresServer::stop()
{
    if (!m_running)
        return true;
    if (!run(QStringLiteral("pg_ctl"), {"-D", m_dir->filePath("data"), "-m", "fast", "-w", "-t", "60", "stop"},
             toolTimeoutMs))
        return false;
    m_running = false;
    return true;
}

bool PostgresServer::initialise()
{
    const QString bin = binDir();
    if (bin.isEmpty()) {
        m_error = QStringLiteral("initdb and pg_ctl not found under /usr/lib/postgresql/*/bin");
        return false;
    }
    m_dir = std::make_unique<QTemporaryDir>();
    if (!m_dir->isValid()) {
        m_error = QStringLiteral("no temporary directory: ") + m_dir->errorString();
        return false;
    }
    if (!handToServerUser(m_dir->path()))
        return false;

    // initdb takes seconds; one cluster made per machine and user is copied for every server.
    const QString version = QDir(bin).absolutePath().section('/', -2, -2);
    const QString templateDir
        = QDir::temp().filePath(QStringLiteral("orvex-oculon-pg-template-%1-%2").arg(version).arg(::geteuid()));
    const QByteArray lockPath = QFile::encodeName(templateDir + ".lock");
    const int lockFd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lockFd < 0 || ::flock(lockFd, LOCK_EX) != 0) {
        if (lockFd >= 0)
            ::close(lockFd);
        m_error = QStringLiteral("cannot lock ") + templateDir + ".lock";
        return false;
    }
    const bool ready = ensureTemplate(templateDir);
    ::close(lockFd);
    if (!ready)
        return false;

    QFile password(templateDir + "/password");
    if (!password.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("cannot read ") + password.fileName();
        return false;
    }
    m_password = QString::fromUtf8(password.readAll()).trimmed();
    if (!run(QStringLiteral("cp"), {"-a", templateDir + "/data", m_dir->filePath("data")}, toolTimeoutMs))
        return false;
    m_initialised = true;
    return true;
}

bool PostgresServer::ensureTemplate(const QString& templateDir)
{
    if (QFile::exists(templateDir + "/complete"))
        return true;
    QDir(templateDir).removeRecursively();
    if (!QDir().mkpath(templateDir)
        || !QFile::setPermissions(templateDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
        m_error = QStringLiteral("cannot create ") + templateDir;
        return false;
    }
    const QString passwordFile = templateDir + "/password";
    QFile file(passwordFile);
    const QByteArray password = "pw-" + QUuid::createUuid().toString(QUuid::Id128).toLatin1();
    if (!file.open(QIODevice::WriteOnly) || file.write(password + "\n") < 0) {
        m_error = QStringLiteral("cannot write ") + passwordFile;
        return false;
    }
    file.close();
    if (!handToServerUser(templateDir) || !handToServerUser(passwordFile))
        return false;
    if (!run(QStringLiteral("initdb"),
             {"-D", templateDir + "/data", "-U", user(), "--pwfile", passwordFile, "--auth-host=scram-sha-256",
              "--auth-local=trust", "-E", "UTF8", "--locale=C", "--no-sync", "--no-instructions"},
             toolTimeoutMs))
        return false;
    QFile complete(templateDir + "/complete");
    if (!complete.open(QIODevice::WriteOnly)) {
        m_error = QStringLiteral("cannot write ") + complete.fileName();
        return false;
    }
    return true;
}

bool PostgresServer::handToServerUser(const QString& path)
{
    if (::geteuid() != 0)
        return true;
    const passwd* postgres = ::getpwnam("postgres");
    if (!postgres) {
        m_error = QStringLiteral("running as root, but there is no \"postgres\" user to run the server");
        return false;
    }
    if (::chown(QFile::encodeName(path).constData(), postgres->pw_uid, postgres->pw_gid) != 0) {
        m_error = QStringLiteral("cannot hand ") + path + " to the postgres user";
        return false;
    }
    return true;
}

bool PostgresServer::run(const QString& tool, const QStringList& arguments, int timeoutMs)
{
    const QString program = tool == QLatin1String("cp") ? QStringLiteral("cp") : binDir() + "/" + tool;
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (::geteuid() == 0)
        process.start(QStringLiteral("runuser"), QStringList {"-u", "postgres", "--", program} + arguments);
    else
        process.start(program, arguments);
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(5000);
        m_error = tool + QStringLiteral(" did not finish: ") + process.errorString();
        return false;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        m_error = tool + QStringLiteral(" failed: ") + QString::fromLocal8Bit(process.readAll()) + logTail();
        return false;
    }
    return true;
}

QString PostgresServer::logTail() const
{
    QFile log(m_dir ? m_dir->filePath("server.log") : QString());
    if (!log.open(QIODevice::ReadOnly))
        return {};
    const QByteArray content = log.readAll();
    return QStringLiteral("\nserver log:\n") + QString::fromLocal8Bit(content.right(2000));
}

} // namespace zelttest
