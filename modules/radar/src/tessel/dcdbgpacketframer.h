#ifndef DCDBGPACKETFRAMER_H
#define DCDBGPACKETFRAMER_H

#include "protoformats.h"

#include <QByteArray>

/// Cuts a received byte stream into debug packets, without a socket.
///
/// A header whose length exceeds the limit or whose checksum fails costs exactly its 8 bytes
/// (with a critical line), and the next 8 bytes are taken as a header; a packet not sent by the
/// radar unit to this library is dropped whole (with a warning). The TCP packet manager feeds it
/// what its socket has received; tests and benchmarks feed it directly.
class DcDbgPacketFramer
{
public:
    /// Appends received bytes; \a data is read up to \a size only.
    void append(const char* data, int size);
    /// Appends received bytes; when nothing is pending the array is shared, not copied.
    void append(const QByteArray& bytes);
    /// Takes out the next accepted packet, header included; false when none is complete.
    bool next(QByteArray& packet);
    /// Drops everything received, a held header included.
    void clear();
    /// True while a header is held and its payload awaited.
    bool holdsHeader() const { return headerHeld; }
    /// Received bytes not yet framed, a held header included.
    int pendingBytes() const { return buffer.size() - pos; }

private:
    QByteArray buffer;
    int pos = 0;
    bool headerHeld = false;
    ProtoFormats::DbgPacketHeader header;
};

#endif // DCDBGPACKETFRAMER_H
