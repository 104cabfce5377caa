#include "dcdbgpacketframer.h"

#include <QDebug>

#include <cstring>

void DcDbgPacketFramer::append(const char* data, int size)
{
    if (size <= 0)
        return;
    // Consumed bytes are dropped once they make up most of the buffer, so that a long stream
    // costs no more than one move per buffer's worth.
    if (pos > 0 && pos >= buffer.size() / 2) {
        buffer.remove(0, pos);
        pos = 0;
    }
    buffer.append(data, size);
}

void DcDbgPacketFramer::append(const QByteArray& bytes)
{
    if (pendingBytes() == 0) {
        buffer = bytes;
        pos = 0;
        return;
    }
    append(bytes.constData(), bytes.size());
}

bool DcDbgPacketFramer::next(QByteArray& packet)
{
    using namespace ProtoFormats;
    for (;;) {
        const int available = buffer.size() - pos;
        if (!headerHeld) {
            if (available < DbgPacket::headerSize)
                return false;
            const char* at = buffer.constData() + pos;
            std::memcpy(&header, at, sizeof(header));
            pos += DbgPacket::headerSize;
            if (header.len > DbgPacket::lenMax || DbgPacket::crc16(at, DbgPacket::headerSize) != 0) {
                qCritical() << "DbgPacket invalid len or crc16 error";
                continue;
            }
            headerHeld = true;
            continue;
        }
        if (available < header.len)
            return false;
        headerHeld = false;
        if (header.recipient != DbgPacket::clientDefault || header.sender != DbgPacket::serverDefault) {
            qWarning() << "DbgPacket recipient or sender invalid";
            pos += header.len;
            continue;
        }
        // The held header may have been moved out of the buffer by an append since.
        packet.resize(DbgPacket::headerSize + header.len);
        std::memcpy(packet.data(), &header, sizeof(header));
        std::memcpy(packet.data() + DbgPacket::headerSize, buffer.constData() + pos, header.len);
        pos += header.len;
        return true;
    }
}

void DcDbgPacketFramer::clear()
{
    buffer.clear();
    pos = 0;
    headerHeld = false;
}
