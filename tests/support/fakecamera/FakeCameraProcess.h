#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace zelttest {

/// The program fake-rtsp-camera as a child process: started with the given options, it serves
/// one mount on 127.0.0.1 until this object is destroyed.
class FakeCameraProcess
{
public:
    /// Starts the camera and waits (up to 20 s) for its port; port() is 0 when that failed.
    explicit FakeCameraProcess(const QStringList& arguments = {});
    ~FakeCameraProcess();

    int port() const { return m_port; }
    QString url(const QString& mount = QStringLiteral("/test")) const;
    /// Sends one command ("refuse", "accept", "drop", "stall", "resume") and waits until the
    /// camera has carried it out.
    bool command(const QString& command);
    /// The RTSP client connections the camera has open now (\a open) and has accepted since it
    /// started (\a accepted), as FakeRtspCamera::clients() and connections() count them: a
    /// connection its client closed before the camera took it counts as neither; false when it
    /// did not answer.
    bool clients(int* open, int* accepted = nullptr);
    QProcess& process() { return m_process; }

private:
    QProcess m_process;
    int m_port = 0;
};

} // namespace zelttest
