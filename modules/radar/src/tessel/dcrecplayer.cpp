#include "dcrecplayer.h"

#include "protoformats.h"

#include <QDebug>
#include <QTimer>
#include <QtEndian>

namespace {

using namespace ProtoFormats::DbgPacket;

// Packets whose payload opens with a signal header, and so carry a time stamp.
bool isPlayedType(quint8 type)
{
    return type == RspMarks3DType || type == RspSamples3DType || type == RspTracks3DType
        || type == RspOutTracks3DType || type == RspState3DType;
}

bool isTimedRecordType(quint8 type)
{
    return type == RspMarks3DType || type == RspSamples3DType || type == RspTracks3DType
        || type == RspOutTracks3DType;
}

// Time stamps of consecutive groups follow each other when they grow by 1 to 332.
bool inSync(quint32 time, quint32 previous)
{
    return quint32(time - previous) < 333 && time != previous;
}

constexpr int timeStampSize = 4;

} // namespace

DcRecPlayer::DcRecPlayer(QObject* parent)
    : QObject(parent)
    , curDir(QDir::current())
    , timer(new QTimer(this))
    , clock([] { return QDateTime::currentDateTime(); })
{
    connect(timer, &QTimer::timeout, this, &DcRecPlayer::stepForward);
}

DcRecPlayer::~DcRecPlayer() = default;

void DcRecPlayer::setClock(std::function<QDateTime()> newClock)
{
    clock = std::move(newClock);
}

void DcRecPlayer::setState(State state)
{
    curState = state;
    emit stateChanged(state);
}

void DcRecPlayer::setMode(Mode mode)
{
    if (curState == PlayingState || curState == PausedState) {
        qWarning() << "Can not set mode while playing";
        return;
    }
    curMode = mode;
    if (mode == TcpMode)
        qInfo() << "Set current mode to Ethernet records";
}

void DcRecPlayer::setDirectory(const QString& dir)
{
    if (curState != StoppedState) {
        qWarning() << "Can not set directory while playing or recording";
        return;
    }
    qDebug() << "Changing current directory to:" << dir;
    curDir.setPath(dir);
}

void DcRecPlayer::setInterval(int valuePercent)
{
    if (valuePercent < 1) {
        qWarning() << "Playback speed refused, it must be at least 1 %:" << valuePercent;
        return;
    }
    tcpInterval = 27700 / valuePercent;
    if (curMode == TcpMode)
        timer->setInterval(tcpInterval);
}

void DcRecPlayer::enableRepeat(bool enabled)
{
    repeatEnabled = enabled;
}

void DcRecPlayer::play()
{
    if (curState == PausedState) {
        timer->start();
        setState(PlayingState);
        qDebug() << "Unpaused";
        return;
    }
    if (curState != StoppedState)
        return;
    if (!curDir.exists()) {
        qWarning() << "Directory does not exist";
        emit errorOccured(QStringLiteral("Bad directory"));
        return;
    }
    fileList = curDir.entryList({QStringLiteral("*.eth")}, QDir::Files | QDir::Readable, QDir::Name);
    fileList.sort(Qt::CaseSensitive);
    if (fileList.isEmpty()) {
        qWarning() << "No record-files in directory";
        emit errorOccured(QStringLiteral("No input files"));
        return;
    }
    qInfo() << "Playing" << fileList.size() << "file(s):" << fileList;
    errCount = 0;
    curFileIndex = 0;
    if (!getNextFile()) {
        qWarning() << "No record-files can be opened";
        emit errorOccured(QStringLiteral("Failed to open file"));
        return;
    }
    // A receiver of the file's announcement may have stopped the player, which closed the file.
    if (!curFile.isOpen())
        return;
    timer->setInterval(tcpInterval);
    timer->start();
    setState(PlayingState);
}

bool DcRecPlayer::getNextFile()
{
    if (curFile.isOpen())
        curFile.close();
    if (curFileIndex >= fileList.size()) {
        if (!repeatEnabled)
            return false;
        curFileIndex = 0;
    }
    for (int tried = 0; tried < fileList.size(); ++tried) {
        if (curFileIndex >= fileList.size()) {
            if (!repeatEnabled)
                return false;
            curFileIndex = 0;
        }
        curFileStr = fileList.at(curFileIndex++);
        curFile.setFileName(curDir.filePath(curFileStr));
        if (curFile.open(QIODevice::ReadOnly)) {
            qInfo() << "File opened:" << curFile.fileName();
            emit currentFileChanged(curFileStr);
            return true;
        }
    }
    return false;
}

void DcRecPlayer::stepForward()
{
    if (curState == PlayingState || curState == PausedState)
        stepTcp();
}

void DcRecPlayer::stepTcp()
{
    // A receiver of the step's signals may stop the player; the step then ends at once, so that
    // no file is opened and no packet is held while stopped.
    const auto stopped = [this] { return curState != PlayingState && curState != PausedState; };
    bool fresh = true;
    if (!dbgPacket.isEmpty()) {
        emit currentPacketTimeChanged(lastPacketTime);
        if (stopped())
            return;
        emit readyTcpPacket(dbgPacket);
        dbgPacket.clear();
        if (stopped())
            return;
        fresh = false;
    }
    bool first = true;
    bool played = !fresh;
    int opened = 0;
    for (;;) {
        if (!getDbgPacket()) {
            if (errCount >= errMax) {
                qCritical() << "Too many packet errors (probably wrong format)";
                stop();
                emit errorOccured(QStringLiteral("Bad format"));
                return;
            }
            if (!getNextFile()) {
                stop();
                return;
            }
            if (stopped())
                return;
            // With repeat a step could go round the list for ever: one group that never ends, or
            // files without a single playable packet. One pass per step is the limit.
            if (++opened > fileList.size()) {
                if (!played) {
                    qWarning() << "No playable packets in the record-files";
                    stop();
                }
                return;
            }
            continue;
        }
        if (static_cast<quint8>(dbgPacket.at(2)) == RspRandReadType) {
            dbgPacket.clear();
            continue;
        }
        const quint32 time = getPacketTime(dbgPacket);
        qDebug() << "DbgPacket time" << time;
        if (fresh && first) {
            emit currentPacketTimeChanged(time);
            lastPacketTime = time;
            if (stopped())
                return;
        }
        first = false;
        if (time != lastPacketTime) {
            emit syncStateUpdated(inSync(time, lastPacketTime));
            lastPacketTime = time;
            return;
        }
        emit readyTcpPacket(dbgPacket);
        dbgPacket.clear();
        played = true;
        if (stopped())
            return;
    }
}

bool DcRecPlayer::getDbgPacket()
{
    if (!dbgPacket.isEmpty()) {
        qCritical() << "Previous packet not processed";
        return false;
    }
    if (!curFile.isOpen())
        return false;
    while (curFile.bytesAvailable() >= headerSize) {
        QByteArray header = curFile.read(headerSize);
        if (header.size() != headerSize)
            return false;
        ProtoFormats::DbgPacketHeader fields;
        std::memcpy(&fields, header.constData(), sizeof(fields));
        if (fields.len > lenMax || crc16(header.constData(), headerSize) != 0) {
            qCritical() << "DbgPacket invalid len or crc16 error";
            ++errCount;
            return false;
        }
        if (curFile.bytesAvailable() < fields.len) {
            qCritical() << "DbgPacket truncated by the end of file";
            ++errCount;
            return false;
        }
        if (fields.recipient != clientDefault || fields.sender != serverDefault) {
            qDebug() << "DbgPacket recipient or sender invalid";
            curFile.skip(fields.len);
            continue;
        }
        if (!isPlayedType(fields.type) && fields.type != RspRandReadType) {
            qDebug() << "DbgPacket in not signal data packet";
            curFile.skip(fields.len);
            continue;
        }
        // A played packet too short for its time stamp cannot be placed in the sequence.
        if (isPlayedType(fields.type) && fields.len < timeStampSize) {
            qCritical() << "DbgPacket too short for its time stamp";
            ++errCount;
            return false;
        }
        dbgPacket = header + curFile.read(fields.len);
        if (dbgPacket.size() != headerSize + fields.len) {
            qCritical() << "DbgPacket truncated by the end of file";
            dbgPacket.clear();
            ++errCount;
            return false;
        }
        return true;
    }
    return false;
}

quint32 DcRecPlayer::getPacketTime(const QByteArray& packet)
{
    if (packet.size() < headerSize + timeStampSize)
        return 0;
    const auto* at = reinterpret_cast<const uchar*>(packet.constData()) + headerSize;
    ProtoFormats::SignalHeader header;
    header.timeLo = qFromLittleEndian<quint16>(at);
    header.timeHi = qFromLittleEndian<quint16>(at + 2);
    return header.getTime();
}

void DcRecPlayer::pause()
{
    if (curState != PlayingState)
        return;
    timer->stop();
    setState(PausedState);
    qDebug() << "Paused";
}

void DcRecPlayer::skipFile()
{
    if (curState != PlayingState && curState != PausedState)
        return;
    if (!getNextFile()) {
        stop();
        return;
    }
    dbgPacket.clear();
}

void DcRecPlayer::stop()
{
    dbgPacket.clear();
    if (curFile.isOpen())
        curFile.close();
    timer->stop();
    setState(StoppedState);
    qDebug() << "Stopped";
}

void DcRecPlayer::record()
{
    if (curState != StoppedState)
        return;
    if (!curDir.exists()) {
        qWarning() << "Directory does not exist, creating new directory";
        if (!curDir.mkpath(QStringLiteral("."))) {
            qCritical() << "Failed to create directory";
            emit errorOccured(QStringLiteral("Failed to create directory"));
            return;
        }
    }
    qInfo() << "Current record directory:" << curDir.absolutePath();
    lastPacketTime = 0;
    setState(RecordingState);
    qDebug() << "Recording";
}

void DcRecPlayer::recordTcpPacket(QByteArray packet)
{
    if (curState != RecordingState)
        return;
    if (packet.size() >= headerSize + timeStampSize && isTimedRecordType(static_cast<quint8>(packet.at(2)))) {
        const quint32 time = getPacketTime(packet);
        if (time != lastPacketTime) {
            emit syncStateUpdated(inSync(time, lastPacketTime));
            lastPacketTime = time;
            emit currentPacketTimeChanged(time);
        }
    }
    const QString stamp = clock().toString(QStringLiteral("yyyyMMdd-hhmm"));
    if (!curFile.isOpen() || stamp != tcpDateTimeString) {
        if (curFile.isOpen())
            curFile.close();
        tcpDateTimeString = stamp;
        const QString name = QStringLiteral("rec-") + stamp + QStringLiteral(".eth");
        curFile.setFileName(curDir.filePath(name));
        // A recording started again within the same minute goes on in the same file.
        if (!curFile.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
            qCritical() << "Failed to open file" << curFile.fileName();
            stop();
            emit errorOccured(QStringLiteral("Failed to open file"));
            return;
        }
        qInfo() << "File opened:" << curFile.fileName();
        emit currentFileChanged(name);
    }
    if (curFile.write(packet) != packet.size()) {
        qCritical() << "Failed to write file" << curFile.fileName() << "-" << curFile.errorString();
        stop();
        emit errorOccured(QStringLiteral("Failed to write file"));
    }
}
