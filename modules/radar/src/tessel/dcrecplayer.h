#ifndef DCRECPLAYER_H
#define DCRECPLAYER_H

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QObject>
#include <QStringList>

#include <functional>

class QTimer;

/// Records the debug packets of the radar unit's Ethernet link into files of one minute each
/// ("rec-yyyyMMdd-hhmm.eth") and plays such files back, one time-stamp group per step.
class DcRecPlayer : public QObject
{
    Q_OBJECT

public:
    enum Mode
    {
        TcpMode = 0
    };
    enum State
    {
        StoppedState = 0,
        PlayingState = 1,
        PausedState = 2,
        RecordingState = 3
    };

    static constexpr int errMax = 5;
    static constexpr int defaultTcpInterval = 277;

    explicit DcRecPlayer(QObject* parent = nullptr);
    ~DcRecPlayer() override;

    /// The local wall clock that names the recording files; the system's by default.
    void setClock(std::function<QDateTime()> clock);

    State state() const { return curState; }
    int interval() const { return tcpInterval; }

signals:
    void stateChanged(DcRecPlayer::State state);
    void readyTcpPacket(QByteArray packet);
    void currentFileChanged(const QString& file);
    void currentPacketTimeChanged(quint32 time);
    void errorOccured(const QString& errorString);
    void syncStateUpdated(bool ok);

public slots:
    void setMode(DcRecPlayer::Mode mode);
    void setDirectory(const QString& dir);
    void setInterval(int valuePercent);
    void play();
    void pause();
    void stepForward();
    void skipFile();
    void stop();
    void record();
    void recordTcpPacket(QByteArray packet);
    void enableRepeat(bool enabled);

private:
    bool getNextFile();
    bool getDbgPacket();
    quint32 getPacketTime(const QByteArray& packet);
    void stepTcp();
    void setState(State state);

    QString tcpDateTimeString;
    State curState = StoppedState;
    Mode curMode = TcpMode;
    QDir curDir;
    QFile curFile;
    QString curFileStr;
    QStringList fileList;
    int curFileIndex = 0;
    QTimer* timer;
    QByteArray dbgPacket;
    quint32 lastPacketTime = 0;
    int errCount = 0;
    int tcpInterval = defaultTcpInterval;
    bool repeatEnabled = false;
    std::function<QDateTime()> clock;
};

#endif // DCRECPLAYER_H
