#include "utils.h"

#include "dcdatajoiner.h"
#include "dcradarstatemgr.h"
#include "dcrecplayer.h"
#include "dctcppacketmgr.h"

#include <QObject>

namespace Utils {

namespace Internal {

namespace {

struct Link
{
    enum Needs
    {
        PacketMgr,
        StateMgr,
        Both,
        Player
    };
    enum End
    {
        Joiner,
        Tcp,
        State,
        Play
    };

    Needs needs;
    End sender;
    const char* signal;
    End receiver;
    const char* slot;
};

// The chain, in the order the connections are made: the joiner's link slots come before the
// state manager's, so that on each link change the joiner knows of it first.
// clang-format off
const Link links[] = {
    {Link::PacketMgr, Link::Tcp, SIGNAL(connected()), Link::Joiner, SLOT(procTcpConnected())},
    {Link::PacketMgr, Link::Tcp, SIGNAL(disconnected()), Link::Joiner, SLOT(procTcpDisconnected())},
    {Link::PacketMgr, Link::Tcp, SIGNAL(readyPacket(QByteArray)), Link::Joiner, SLOT(eatTcpPacket(QByteArray))},
    {Link::PacketMgr, Link::Joiner, SIGNAL(tcpPacketCreated(QByteArray)), Link::Tcp, SLOT(writePacket(QByteArray))},
    {Link::StateMgr, Link::State, SIGNAL(radarModeGetRequired()), Link::Joiner, SLOT(radarModeGet())},
    {Link::StateMgr, Link::State, SIGNAL(radarModeSetRequired(ProtoFormats::SignalParams::Mode)), Link::Joiner,
     SLOT(radarModeSet(ProtoFormats::SignalParams::Mode))},
    {Link::StateMgr, Link::State, SIGNAL(radarStatusGetRequired()), Link::Joiner, SLOT(radarStatusGet())},
    {Link::StateMgr, Link::State, SIGNAL(radarTracksGetRequired()), Link::Joiner, SLOT(radarTracksGet())},
    {Link::StateMgr, Link::Joiner, SIGNAL(radarModeUpdated(ProtoFormats::SignalParams::Mode)), Link::State,
     SLOT(procRadarMode(ProtoFormats::SignalParams::Mode))},
    {Link::StateMgr, Link::State, SIGNAL(registersSyncRequired()), Link::Joiner, SLOT(syncRegisters())},
    {Link::StateMgr, Link::State, SIGNAL(radarJammerGetRequired()), Link::Joiner, SLOT(radarJammerGet())},
    {Link::Both, Link::Tcp, SIGNAL(connected()), Link::State, SLOT(procConnect())},
    {Link::Both, Link::Tcp, SIGNAL(disconnected()), Link::State, SLOT(procDisconnect())},
    {Link::Both, Link::State, SIGNAL(connectRequired()), Link::Tcp, SLOT(start())},
    {Link::Both, Link::State, SIGNAL(disconnectRequired()), Link::Tcp, SLOT(stop())},
    {Link::Player, Link::Play, SIGNAL(readyTcpPacket(QByteArray)), Link::Joiner, SLOT(eatTcpPacket(QByteArray))},
};
// clang-format on

void forEachLink(QObject* joiner, DcTcpPacketMgr* packetMgr, DcRadarStateMgr* stateMgr, DcRecPlayer* player,
                 bool make)
{
    Q_ASSERT(joiner);
    QObject* const ends[] = {joiner, packetMgr, stateMgr, player};
    for (const Link& link : links) {
        const bool given = link.needs == Link::PacketMgr ? packetMgr != nullptr
            : link.needs == Link::StateMgr               ? stateMgr != nullptr
            : link.needs == Link::Both                   ? packetMgr != nullptr && stateMgr != nullptr
                                                         : player != nullptr;
        if (!given)
            continue;
        if (make)
            QObject::connect(ends[link.sender], link.signal, ends[link.receiver], link.slot);
        else
            QObject::disconnect(ends[link.sender], link.signal, ends[link.receiver], link.slot);
    }
}

} // namespace

void bindObjects(QObject* joiner, DcTcpPacketMgr* packetMgr, DcRadarStateMgr* stateMgr, DcRecPlayer* player)
{
    forEachLink(joiner, packetMgr, stateMgr, player, true);
}

void unbindObjects(QObject* joiner, DcTcpPacketMgr* packetMgr, DcRadarStateMgr* stateMgr, DcRecPlayer* player)
{
    forEachLink(joiner, packetMgr, stateMgr, player, false);
}

} // namespace Internal

void bind(DcDataJoiner* joiner, DcTcpPacketMgr* packetMgr, DcRadarStateMgr* stateMgr, DcRecPlayer* player)
{
    Internal::bindObjects(joiner, packetMgr, stateMgr, player);
}

void unbind(DcDataJoiner* joiner, DcTcpPacketMgr* packetMgr, DcRadarStateMgr* stateMgr, DcRecPlayer* player)
{
    Internal::unbindObjects(joiner, packetMgr, stateMgr, player);
}

} // namespace Utils
