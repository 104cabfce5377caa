#ifndef TESSEL_UTILS_H
#define TESSEL_UTILS_H

class QObject;
class DcTcpPacketMgr;
class DcRadarStateMgr;
class DcRecPlayer;
class DcDataJoiner;

namespace Utils {

namespace Internal {

/// Wires a data joiner (never null) to the TCP packet manager, the state manager and the packet
/// player, any of which may be null, by the names of their signals and slots. The joiner needs
/// the slots eatTcpPacket(QByteArray), procTcpConnected(), procTcpDisconnected(), radarModeGet(),
/// radarModeSet(Mode), radarStatusGet(), radarTracksGet(), radarJammerGet() and syncRegisters(),
/// and the signals tcpPacketCreated(QByteArray) and radarModeUpdated(Mode).
void bindObjects(QObject* joiner, DcTcpPacketMgr* packetMgr, DcRadarStateMgr* stateMgr, DcRecPlayer* player);

/// Removes exactly the connections that bindObjects makes for the same objects.
void unbindObjects(QObject* joiner, DcTcpPacketMgr* packetMgr, DcRadarStateMgr* stateMgr, DcRecPlayer* player);

} // namespace Internal

/// Wires a data joiner (never null) to the TCP packet manager, the state manager and the packet
/// player, any of which may be null.
void bind(DcDataJoiner* joiner, DcTcpPacketMgr* packetMgr, DcRadarStateMgr* stateMgr, DcRecPlayer* player);

/// Removes exactly the connections that bind makes for the same objects.
void unbind(DcDataJoiner* joiner, DcTcpPacketMgr* packetMgr, DcRadarStateMgr* stateMgr, DcRecPlayer* player);

} // namespace Utils

#endif // TESSEL_UTILS_H
