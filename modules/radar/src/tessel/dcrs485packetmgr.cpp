#include "dcrs485packetmgr.h"

#include "protoformats.h"

#include <QDebug>
#include <QTimer>

#include <atomic>

namespace {

// One sequence counter for every manager of the process.
std::atomic<quint8> sequenceCounter{0};

constexpr int frameHeaderSize = 6;
constexpr int frameSkeletonMin = 10;
constexpr int frameMax = 255;

} // namespace

DcRs485PacketMgr::DcRs485PacketMgr(QObject* parent)
    : DcPacketMgr(parent)
    , serialPort(new QSerialPort(this))
    , pingPacket(ProtoFormats::StateFrame::createGetStateFrame())
    , rxPacketTimer(new QTimer(this))
    , responseTimer(new QTimer(this))
    , pingTimer(new QTimer(this))
{
    for (QTimer* timer : {rxPacketTimer, responseTimer, pingTimer})
        timer->setSingleShot(true);
    rxPacketTimer->setInterval(rxPacketTout);
    responseTimer->setInterval(responseTout);
    pingTimer->setInterval(pingTout);
    connect(serialPort, &QSerialPort::errorOccurred, this, &DcRs485PacketMgr::errorHandler);
    connect(serialPort, &QIODevice::readyRead, this, &DcRs485PacketMgr::formPacket);
    connect(rxPacketTimer, &QTimer::timeout, this, &DcRs485PacketMgr::resetRxPacket);
    connect(responseTimer, &QTimer::timeout, this, &DcRs485PacketMgr::procResponseTout);
    connect(pingTimer, &QTimer::timeout, this, &DcRs485PacketMgr::procPingTout);
}

DcRs485PacketMgr::~DcRs485PacketMgr()
{
    serialPort->disconnect(this);
}

void DcRs485PacketMgr::setPortName(const QString& name)
{
    if (!started)
        portName = name;
}

void DcRs485PacketMgr::setBaudRate(QSerialPort::BaudRate rate)
{
    if (started)
        return;
    baudRate = rate;
    baudRateSet = true;
}

void DcRs485PacketMgr::setSlaveAddr(quint8 addr)
{
    if (!started)
        slaveAddr = addr;
}

void DcRs485PacketMgr::setTimeouts(int rxPacketMs, int responseMs, int pingMs, int writeWaitMs)
{
    if (started)
        return;
    rxPacketTout = rxPacketMs;
    responseTout = responseMs;
    pingTout = pingMs;
    writeTout = writeWaitMs;
    rxPacketTimer->setInterval(rxPacketTout);
    responseTimer->setInterval(responseTout);
    pingTimer->setInterval(pingTout);
}

void DcRs485PacketMgr::start()
{
    if (started) {
        qWarning() << "Starting ignored (already started)";
        return;
    }
    started = true;
    curState = DisconnectedState;
    serialPort->setPortName(portName);
    qDebug() << "Trying to open port" << portName;
    if (!serialPort->open(QIODevice::ReadWrite)) {
        qCritical() << "Failed to open serial port";
        emit openFailed();
        return;
    }
    // Without a baud rate of its owner's the line speed would be whatever the port had before.
    const bool configured = baudRateSet && serialPort->setBaudRate(baudRate, QSerialPort::AllDirections)
        && serialPort->setDataBits(QSerialPort::Data8) && serialPort->setParity(QSerialPort::NoParity)
        && serialPort->setStopBits(QSerialPort::OneStop) && serialPort->setFlowControl(QSerialPort::NoFlowControl);
    if (!configured) {
        qCritical() << "Failed to configure serial port";
        serialPort->close();
        emit openFailed();
        return;
    }
    qInfo() << "Serial port" << portName << "opened and configured";
    emit opened();
    curState = ConnectingState;
    emit connecting();
    enqueuePacket(pingPacket);
    procTxQueue();
}

void DcRs485PacketMgr::stop()
{
    if (!started) {
        qWarning() << "Stopping ignored (not started)";
        return;
    }
    started = false;
    rxPacketTimer->stop();
    responseTimer->stop();
    pingTimer->stop();
    txPacketQueue.clear();
    discardRxPacket();
    if (curState != DisconnectedState) {
        qInfo() << "Channel disconnected";
        curState = DisconnectedState;
        emit disconnected();
    }
    if (serialPort->isOpen()) {
        qInfo() << "Serial port" << portName << "closed";
        serialPort->close();
        emit closed();
    }
}

void DcRs485PacketMgr::quit()
{
    if (started)
        stop();
    qInfo() << "Finished";
    emit finished();
}

void DcRs485PacketMgr::writePacket(QByteArray packet)
{
    if (!serialPort->isOpen()) {
        qCritical() << "Trying to write packet to closed port";
        return;
    }
    if (curState != ConnectedState) {
        qCritical() << "Trying to write packet to disconnected channel";
        return;
    }
    if (packet.size() < frameSkeletonMin || packet.size() > frameMax) {
        qCritical() << "Trying to write packet with wrong length";
        return;
    }
    enqueuePacket(packet);
    procTxQueue();
}

void DcRs485PacketMgr::enqueuePacket(QByteArray& packet)
{
    packet[0] = static_cast<char>(ProtoFormats::StateFrame::headerSync1);
    packet[1] = static_cast<char>(ProtoFormats::StateFrame::headerSync2);
    packet[2] = static_cast<char>(static_cast<quint8>(packet.size()));
    packet[3] = static_cast<char>(slaveAddr);
    packet[4] = static_cast<char>(ProtoFormats::StateFrame::masterAddr);
    packet[5] = 0;
    txPacketQueue.enqueue(packet);
    qDebug() << "StateFrame enqueued -" << packet.size() << "/ tx queue size -" << txPacketQueue.size();
}

void DcRs485PacketMgr::procTxQueue()
{
    if (responseTimer->isActive()) {
        qDebug() << "Can't write bytes - channel is busy";
        return;
    }
    while (!txPacketQueue.isEmpty()) {
        QByteArray frame = txPacketQueue.head();
        frame[5] = static_cast<char>(sequenceCounter.fetch_add(1));
        const quint16 crc = ProtoFormats::StateFrame::crc16_ccitt(frame.constData() + 2,
                                                                  static_cast<quint16>(frame.size() - 4));
        frame[frame.size() - 2] = static_cast<char>(crc & 0xFF);
        frame[frame.size() - 1] = static_cast<char>(crc >> 8);
        const qint64 written = serialPort->write(frame);
        serialPort->waitForBytesWritten(writeTout);
        if (written != frame.size())
            qCritical() << "Failed to write StateFrame to serial port" << portName << "-" << serialPort->errorString();
        else if (curState == ConnectedState)
            emit readyFeedbackPacket(frame);
        const quint8 type = static_cast<quint8>(frame.at(6));
        if (type == ProtoFormats::StateFParam::GetStateType || type == ProtoFormats::StateFParam::GetWParamsType) {
            responseTimer->start();
            qDebug() << "StateFrame written -" << frame.size() << "bytes (response required)";
            return;
        }
        qDebug() << "StateFrame written -" << frame.size() << "bytes (response not required)";
        txPacketQueue.dequeue();
    }
}

void DcRs485PacketMgr::formPacket()
{
    using ProtoFormats::StateFrame::Header;
    while (serialPort->bytesAvailable() > 0) {
        const int collected = rxPacket.size();
        if (collected == 0) {
            char byte = 0;
            if (serialPort->read(&byte, 1) != 1)
                return;
            if (static_cast<quint8>(byte) == ProtoFormats::StateFrame::headerSync1) {
                rxPacket.append(byte);
                rxPacketTimer->start();
            }
        } else if (collected == 1) {
            char byte = 0;
            if (serialPort->read(&byte, 1) != 1)
                return;
            if (static_cast<quint8>(byte) == ProtoFormats::StateFrame::headerSync2) {
                rxPacket.append(byte);
            } else {
                rxPacketTimer->stop();
                discardRxPacket();
            }
        } else if (collected == 2) {
            if (serialPort->bytesAvailable() < 4)
                return;
            rxPacket.append(serialPort->read(4));
            if (static_cast<quint8>(rxPacket.at(2)) < ProtoFormats::StateFrame::lenMin) {
                rxPacketTimer->stop();
                discardRxPacket();
            }
        } else {
            Header header;
            std::memcpy(&header, rxPacket.constData(), sizeof(header));
            const int rest = header.len - frameHeaderSize;
            if (serialPort->bytesAvailable() < rest)
                return;
            rxPacket.append(serialPort->read(rest));
            rxPacketTimer->stop();
            const QByteArray frame = rxPacket;
            discardRxPacket();
            if (header.recipient != ProtoFormats::StateFrame::masterAddr || header.sender != slaveAddr) {
                qWarning() << "StateFrame wrong recipient or sender";
            } else if (ProtoFormats::StateFrame::crc16_ccitt(frame.constData() + 2, static_cast<quint16>(frame.size() - 2))
                       != 0) {
                qWarning() << "StateFrame crc16 error";
            } else {
                handleAnswer(frame);
            }
        }
    }
}

void DcRs485PacketMgr::handleAnswer(const QByteArray& frame)
{
    qDebug() << "StateFrame ready -" << frame.size() << "bytes";
    if (!responseTimer->isActive()) {
        qWarning() << "Slave response without master request!";
        return;
    }
    responseTimer->stop();
    if (curState == ConnectedState) {
        if (!txPacketQueue.isEmpty())
            txPacketQueue.dequeue();
        qDebug() << "Tx queue size -" << txPacketQueue.size();
        if (!txPacketQueue.isEmpty())
            procTxQueue();
        emit readyPacket(frame);
        return;
    }
    qInfo() << "Channel connected";
    curState = ConnectedState;
    txPacketQueue.clear();
    qDebug() << "Tx queue cleared, size -" << txPacketQueue.size();
    emit connected();
}

void DcRs485PacketMgr::discardRxPacket()
{
    rxPacket.clear();
}

void DcRs485PacketMgr::resetRxPacket()
{
    qWarning() << "StateFrame receive timeout";
    discardRxPacket();
}

void DcRs485PacketMgr::procResponseTout()
{
    if (curState == ConnectedState) {
        qWarning() << "Response timeout - channel disconnected";
        curState = DisconnectedState;
        txPacketQueue.clear();
        discardRxPacket();
        enqueuePacket(pingPacket);
    }
    emit disconnected();
    pingTimer->start();
}

void DcRs485PacketMgr::procPingTout()
{
    curState = ConnectingState;
    emit connecting();
    procTxQueue();
}

void DcRs485PacketMgr::errorHandler(QSerialPort::SerialPortError error)
{
    if (error != QSerialPort::NoError)
        qCritical() << "Serial port error" << error << "-" << serialPort->errorString();
}
