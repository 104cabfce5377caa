#include "FakeCameraProcess.h"

#include <QDeadlineTimer>

#include <algorithm>

namespace zelttest {

namespace {

/// Reads lines of the child until one starts with \a prefix and gives its rest in \a rest;
/// false when none came in time.
bool awaitLine(QProcess& process, const QString& prefix, int timeoutMs, QString* rest = nullptr)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        while (process.canReadLine()) {
            const QString line = QString::fromUtf8(process.readLine()).trimmed();
            if (line.startsWith(prefix)) {
                if (rest)
                    *rest = line.mid(prefix.size());
                return true;
            }
        }
        if (process.state() == QProcess::NotRunning)
            return false;
        process.waitForReadyRead(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
    }
    return false;
}

} // namespace

FakeCameraProcess::FakeCameraProcess(const QStringList& arguments)
{
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QStringLiteral(FAKE_RTSP_CAMERA_PROGRAM), arguments);
    if (!m_process.waitForStarted(10000))
        return;
    QString port;
    if (awaitLine(m_process, QStringLiteral("port "), 20000, &port))
        m_port = port.toInt();
}

FakeCameraProcess::~FakeCameraProcess()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

QString FakeCameraProcess::url(const QString& mount) const
{
    return QStringLiteral("rtsp://127.0.0.1:%1%2").arg(m_port).arg(mount);
}

bool FakeCameraProcess::command(const QString& command)
{
    m_process.write((command + QLatin1Char('\n')).toUtf8());
    return awaitLine(m_process, QStringLiteral("done ") + command, 10000);
}

bool FakeCameraProcess::clients(int* open, int* accepted)
{
    m_process.write("clients\n");
    QString answer;
    if (!awaitLine(m_process, QStringLiteral("clients "), 10000, &answer)
        || !awaitLine(m_process, QStringLiteral("done clients"), 10000))
        return false;
    const QStringList counts = answer.split(QLatin1Char(' '));
    if (counts.size() != 2)
        return false;
    if (open)
        *open = counts[0].toInt();
    if (accepted)
        *accepted = counts[1].toInt();
    return true;
}

} // namespace zelttest
