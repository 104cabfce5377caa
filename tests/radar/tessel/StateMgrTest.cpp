// The radar state manager's walk through the modes and its polling, and the binding of the
// chain's components by the names of their signals and slots.
#include <dcradarstatemgr.h>
#include <dcrecplayer.h>
#include <dctcppacketmgr.h>
#include <protoformats.h>
#include <utils.h>

#include "EventLoop.h"
#include "FakeRadarUnit.h"
#include "QtMessageCapture.h"

#include <QMetaEnum>

#include <gtest/gtest.h>

using namespace ProtoFormats::SignalParams;
using zelttest::QtMessageCapture;
using zelttest::spinEventLoop;
using zelttest::spinUntil;

namespace {

QString modeName(Mode mode)
{
    return QString::fromLatin1(QMetaEnum::fromType<Mode>().valueToKey(mode));
}

/// Records what a state manager asks for, in order.
struct Requests
{
    explicit Requests(DcRadarStateMgr& mgr)
    {
        QObject::connect(&mgr, &DcRadarStateMgr::radarModeSetRequired, [this](Mode m) { list << "set " + modeName(m); });
        QObject::connect(&mgr, &DcRadarStateMgr::radarModeGetRequired, [this] { list << "get"; });
        QObject::connect(&mgr, &DcRadarStateMgr::radarStatusGetRequired, [this] { list << "status"; });
        QObject::connect(&mgr, &DcRadarStateMgr::radarTracksGetRequired, [this] { list << "tracks"; });
        QObject::connect(&mgr, &DcRadarStateMgr::radarJammerGetRequired, [this] { list << "jammer"; });
        QObject::connect(&mgr, &DcRadarStateMgr::connectRequired, [this] { list << "connect"; });
        QObject::connect(&mgr, &DcRadarStateMgr::disconnectRequired, [this] { list << "disconnect"; });
        QObject::connect(&mgr, &DcRadarStateMgr::stateUpdated,
                         [this](DcRadarStateMgr::State s) { list << QStringLiteral("state %1").arg(int(s)); });
    }

    QStringList take()
    {
        QStringList taken = list;
        list.clear();
        return taken;
    }
    int count(const QString& request) const { return list.count(request); }

    QStringList list;
};

constexpr int repeatMs = 60;
constexpr int statusMs = 100;
constexpr int tracksMs = 40;
constexpr int jammerMs = 100;

/// A manager connected and settled in \a state.
void reach(DcRadarStateMgr& mgr, DcRadarStateMgr::State state)
{
    mgr.start(state);
    mgr.procConnect();
    mgr.procRadarMode(static_cast<Mode>(state));
    ASSERT_EQ(mgr.getCurrentState(), state);
}

const Mode modes[5] = {OffMode, OnMode, ProbeMode, ImitationMode, ScanMode};

} // namespace

TEST(RadarStateMgr, WalksToProbeAndPolls)
{
    DcRadarStateMgr mgr(DcRadarStateMgr::ProbeState);
    mgr.setIntervals(repeatMs, statusMs, tracksMs, jammerMs);
    Requests requests(mgr);
    mgr.start();
    mgr.procConnect();
    EXPECT_EQ(requests.take(), (QStringList{"connect", "get"}));
    mgr.procRadarMode(OffMode);
    EXPECT_EQ(requests.take(), (QStringList{"set OnMode", "get"}));
    // A report of another mode while OnMode is awaited only waits.
    mgr.procRadarMode(OffMode);
    EXPECT_TRUE(requests.take().isEmpty());
    spinEventLoop(repeatMs * 3);
    EXPECT_EQ(requests.take(), QStringList{"get"}) << "one re-read per report of another mode";
    mgr.procRadarMode(OnMode);
    EXPECT_EQ(requests.take(), (QStringList{"set ProbeMode", "get"}));
    mgr.procRadarMode(ProbeMode);
    EXPECT_EQ(requests.take(), (QStringList{"state 2", "status"}));
    EXPECT_EQ(mgr.getCurrentState(), DcRadarStateMgr::ProbeState);
    spinEventLoop(statusMs * 3 + 50);
    EXPECT_GE(requests.count("status"), 2);
    EXPECT_GE(requests.count("tracks"), 4);
    EXPECT_EQ(requests.count("jammer"), 0);
    EXPECT_EQ(requests.count("get"), 0);

    requests.take();
    mgr.stop();
    EXPECT_EQ(requests.take(), (QStringList{"disconnect", "state -1"}));
    spinEventLoop(statusMs * 2);
    EXPECT_TRUE(requests.take().isEmpty()) << "stop ends the polling";
}

TEST(RadarStateMgr, UnansweredModeReadIsNotRepeated)
{
    DcRadarStateMgr mgr(DcRadarStateMgr::OnState);
    mgr.setIntervals(repeatMs, statusMs, tracksMs, jammerMs);
    Requests requests(mgr);
    mgr.start();
    mgr.procConnect();
    mgr.procRadarMode(OffMode);
    EXPECT_EQ(requests.take(), (QStringList{"connect", "get", "set OnMode", "get"}));
    spinEventLoop(repeatMs * 4);
    EXPECT_TRUE(requests.take().isEmpty());
    // The first report that equals the wanted state reaches it; on starts no polling.
    mgr.procRadarMode(OnMode);
    EXPECT_EQ(requests.take(), QStringList{"state 1"});
    spinEventLoop(statusMs * 2);
    EXPECT_TRUE(requests.take().isEmpty());
}

TEST(RadarStateMgr, ReachedWithoutCommandAndScanPolling)
{
    DcRadarStateMgr mgr(DcRadarStateMgr::ScanState);
    mgr.setIntervals(repeatMs, statusMs, tracksMs, jammerMs);
    Requests requests(mgr);
    mgr.procConnect();
    mgr.procRadarMode(ScanMode);
    EXPECT_EQ(requests.take(), (QStringList{"get", "state 4"}));
    spinEventLoop(jammerMs * 3 + 50);
    EXPECT_GE(requests.count("jammer"), 2);
    EXPECT_EQ(requests.count("status"), 0);
    requests.take();
    // FailMode while no mode is awaited: nothing commanded, the state announced again.
    mgr.procRadarMode(FailMode);
    EXPECT_EQ(requests.take(), QStringList{"state 4"});
    mgr.procDisconnect();
    EXPECT_EQ(requests.take(), QStringList{"state -1"});
    spinEventLoop(jammerMs * 2);
    EXPECT_TRUE(requests.take().isEmpty());
}

TEST(RadarStateMgr, FirstCommandTable)
{
    // Rows: asked state; columns: current state. "-": no change.
    const char* const table[5][5] = {
        {"-", "OffMode", "OnMode", "ImitationMode", "OnMode"},
        {"OnMode", "-", "OnMode", "ImitationMode", "ScanMode"},
        {"OnMode", "ProbeMode", "-", "OnMode", "OnMode"},
        {"ImitationMode", "OffMode", "OnMode", "-", "OnMode"},
        {"OnMode", "ScanMode", "OnMode", "OffMode", "-"},
    };
    for (int asked = 0; asked < 5; ++asked) {
        for (int current = 0; current < 5; ++current) {
            DcRadarStateMgr mgr(DcRadarStateMgr::OffState);
            reach(mgr, static_cast<DcRadarStateMgr::State>(current));
            Requests requests(mgr);
            mgr.changeState(static_cast<DcRadarStateMgr::State>(asked));
            const QString cell = QString::fromLatin1(table[asked][current]);
            const QStringList expected = cell == "-" ? QStringList() : QStringList{"set " + cell, "get"};
            EXPECT_EQ(requests.take(), expected) << asked << " from " << current;
            EXPECT_EQ(mgr.getWantedState(), asked);
            EXPECT_EQ(mgr.getCurrentState(), cell == "-" ? current : DcRadarStateMgr::UndefinedState);
        }
    }
}

TEST(RadarStateMgr, StepTable)
{
    // Rows: wanted state; columns: reported mode. "reached": the wanted state is reached.
    const char* const table[5][5] = {
        {"reached", "OffMode", "OnMode", "OffMode", "OnMode"},
        {"OnMode", "reached", "OnMode", "OffMode", "OnMode"},
        {"OnMode", "ProbeMode", "reached", "OffMode", "OnMode"},
        {"ImitationMode", "OffMode", "OnMode", "reached", "OnMode"},
        {"OnMode", "ScanMode", "OnMode", "OffMode", "reached"},
    };
    for (int wanted = 0; wanted < 5; ++wanted) {
        for (int reported = 0; reported < 5; ++reported) {
            DcRadarStateMgr mgr(static_cast<DcRadarStateMgr::State>(wanted));
            mgr.procConnect();
            Requests requests(mgr);
            mgr.procRadarMode(modes[reported]);
            const QString cell = QString::fromLatin1(table[wanted][reported]);
            const QStringList got = requests.take();
            if (cell == "reached") {
                EXPECT_EQ(got.value(0), QStringLiteral("state %1").arg(wanted)) << wanted << " " << reported;
                EXPECT_EQ(mgr.getCurrentState(), wanted);
            } else {
                EXPECT_EQ(got, (QStringList{"set " + cell, "get"})) << wanted << " " << reported;
            }
        }
    }
}

TEST(RadarStateMgr, RefusedChanges)
{
    QtMessageCapture log;
    DcRadarStateMgr mgr(DcRadarStateMgr::OnState);
    Requests requests(mgr);
    mgr.changeState(DcRadarStateMgr::ScanState);
    EXPECT_TRUE(requests.take().isEmpty());
    EXPECT_EQ(mgr.getWantedState(), DcRadarStateMgr::OnState) << "not even the wanted state changes";

    reach(mgr, DcRadarStateMgr::OnState);
    requests.take();
    mgr.changeState(DcRadarStateMgr::UndefinedState);
    mgr.changeState(static_cast<DcRadarStateMgr::State>(7));
    EXPECT_TRUE(requests.take().isEmpty()) << "no command of FailMode or of anything else";
    EXPECT_EQ(mgr.getCurrentState(), DcRadarStateMgr::OnState);
    EXPECT_EQ(mgr.getWantedState(), DcRadarStateMgr::OnState);
    EXPECT_EQ(log.texts(QtWarningMsg).size(), 2);

    // While a change is under way a further change is ignored.
    mgr.changeState(DcRadarStateMgr::ProbeState);
    requests.take();
    mgr.changeState(DcRadarStateMgr::OffState);
    EXPECT_TRUE(requests.take().isEmpty());
    EXPECT_EQ(mgr.getWantedState(), DcRadarStateMgr::ProbeState);

    // start(State) sets the wanted state and asks for the link again; nothing is commanded.
    mgr.start(DcRadarStateMgr::ScanState);
    EXPECT_EQ(requests.take(), QStringList{"connect"});
    EXPECT_EQ(mgr.getWantedState(), DcRadarStateMgr::ScanState);
}

// ---------------------------------------------------------------------------------------------
// Binding.

/// The data joiner's signals and slots that the binding names, with a minimal register
/// protocol behind them: mode reads and writes become register commands, and read responses of
/// the mode register become mode reports.
class TestJoiner : public QObject
{
    Q_OBJECT

public:
    using QObject::receivers;
    QStringList calls;
    bool tcpEnabled = false;

signals:
    void tcpPacketCreated(QByteArray packet);
    void radarModeUpdated(ProtoFormats::SignalParams::Mode mode);

public slots:
    void eatTcpPacket(QByteArray packet)
    {
        calls << "eat";
        quint16 bank = 0;
        QList<ProtoFormats::DbgPacket::Addr16Data16> pairs;
        if (!ProtoFormats::DbgPacket::parseRspRandAccess(packet, bank, pairs))
            return;
        for (const auto& pair : pairs) {
            if (pair.address == ProtoFormats::CtrlRegisters::modeRegAddr)
                emit radarModeUpdated(static_cast<ProtoFormats::SignalParams::Mode>(pair.data));
        }
    }
    void procTcpConnected()
    {
        calls << "connected";
        tcpEnabled = true;
    }
    void procTcpDisconnected()
    {
        calls << "disconnected";
        tcpEnabled = false;
    }
    void radarModeGet()
    {
        calls << "modeGet";
        if (tcpEnabled)
            emit tcpPacketCreated(ProtoFormats::DbgPacket::createCmdRandAccess(
                ProtoFormats::CtrlRegisters::softCtrlBank, {{ProtoFormats::CtrlRegisters::modeRegAddr, 0}}, false));
    }
    void radarModeSet(ProtoFormats::SignalParams::Mode mode)
    {
        calls << "modeSet " + modeName(mode);
        if (tcpEnabled)
            emit tcpPacketCreated(ProtoFormats::DbgPacket::createCmdRandAccess(
                ProtoFormats::CtrlRegisters::softCtrlBank, {{ProtoFormats::CtrlRegisters::commandRegAddr, quint16(mode)}},
                true));
    }
    void radarStatusGet() { calls << "statusGet"; }
    void radarTracksGet() { calls << "tracksGet"; }
    void radarJammerGet() { calls << "jammerGet"; }
    void syncRegisters() { calls << "sync"; }
};

namespace {

class CountedTcp : public DcTcpPacketMgr
{
public:
    using QObject::receivers;
};

class CountedState : public DcRadarStateMgr
{
public:
    CountedState()
        : DcRadarStateMgr(OffState)
    {
    }
    using QObject::receivers;
};

class CountedPlayer : public DcRecPlayer
{
public:
    using QObject::receivers;
};

struct Counts
{
    int tcpConnected, tcpDisconnected, tcpReady, joinerCreated;
    int modeGet, modeSet, status, tracks, joinerMode, sync, jammer, connect, disconnect;
    int player;

    bool operator==(const Counts& o) const { return std::memcmp(this, &o, sizeof(Counts)) == 0; }
};

std::ostream& operator<<(std::ostream& out, const Counts& c)
{
    const int* values = &c.tcpConnected;
    for (int k = 0; k < 14; ++k)
        out << values[k] << " ";
    return out;
}

Counts countsOf(TestJoiner& joiner, CountedTcp& tcp, CountedState& state, CountedPlayer& player)
{
    return {tcp.receivers(SIGNAL(connected())),
            tcp.receivers(SIGNAL(disconnected())),
            tcp.receivers(SIGNAL(readyPacket(QByteArray))),
            joiner.receivers(SIGNAL(tcpPacketCreated(QByteArray))),
            state.receivers(SIGNAL(radarModeGetRequired())),
            state.receivers(SIGNAL(radarModeSetRequired(ProtoFormats::SignalParams::Mode))),
            state.receivers(SIGNAL(radarStatusGetRequired())),
            state.receivers(SIGNAL(radarTracksGetRequired())),
            joiner.receivers(SIGNAL(radarModeUpdated(ProtoFormats::SignalParams::Mode))),
            state.receivers(SIGNAL(registersSyncRequired())),
            state.receivers(SIGNAL(radarJammerGetRequired())),
            state.receivers(SIGNAL(connectRequired())),
            state.receivers(SIGNAL(disconnectRequired())),
            player.receivers(SIGNAL(readyTcpPacket(QByteArray)))};
}

} // namespace

TEST(RadarBinding, ConnectionSets)
{
    TestJoiner joiner;
    CountedTcp tcp;
    CountedState state;
    CountedPlayer player;
    const Counts none = countsOf(joiner, tcp, state, player);
    EXPECT_EQ(none, (Counts{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

    struct Case
    {
        bool tcp, state, player;
        Counts expected;
    };
    const Case cases[] = {
        {true, true, true, {2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {false, true, true, {0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 0, 0, 1}},
        {true, false, true, {1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
        {true, true, false, {2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0}},
        {false, false, false, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        QtMessageCapture log;
        Utils::Internal::bindObjects(&joiner, c.tcp ? &tcp : nullptr, c.state ? &state : nullptr,
                                     c.player ? &player : nullptr);
        EXPECT_EQ(countsOf(joiner, tcp, state, player), c.expected) << c.tcp << c.state << c.player;
        Utils::Internal::unbindObjects(&joiner, c.tcp ? &tcp : nullptr, c.state ? &state : nullptr,
                                       c.player ? &player : nullptr);
        EXPECT_EQ(countsOf(joiner, tcp, state, player), none) << c.tcp << c.state << c.player;
        EXPECT_TRUE(log.lines().empty()) << "every name resolves";
    }

    // Unbinding removes duplicates at once, and only the chain's own connections.
    QObject::connect(&tcp, &DcTcpPacketMgr::connected, [] {});
    Utils::Internal::bindObjects(&joiner, &tcp, &state, &player);
    Utils::Internal::bindObjects(&joiner, &tcp, &state, &player);
    EXPECT_EQ(countsOf(joiner, tcp, state, player).tcpConnected, 5);
    Utils::Internal::unbindObjects(&joiner, &tcp, &state, &player);
    Counts left = none;
    left.tcpConnected = 1;
    EXPECT_EQ(countsOf(joiner, tcp, state, player), left);
}

TEST(RadarBinding, JoinerLearnsOfTheLinkFirst)
{
    TestJoiner joiner;
    DcTcpPacketMgr tcp;
    DcRadarStateMgr state(DcRadarStateMgr::OffState);
    Utils::Internal::bindObjects(&joiner, &tcp, &state, nullptr);
    QMetaObject::invokeMethod(&tcp, "connected");
    EXPECT_EQ(joiner.calls, (QStringList{"connected", "modeGet"}));
    joiner.calls.clear();
    emit state.registersSyncRequired();
    EXPECT_EQ(joiner.calls, QStringList{"sync"});
}

TEST(RadarBinding, ChainReachesTheWantedStateAgainstAFakeUnit)
{
    zelttest::FakeRadarUnit unit;
    ASSERT_TRUE(unit.listen());
    unit.setRegistersEnabled(true);
    unit.setRegister(4, ProtoFormats::CtrlRegisters::modeRegAddr, OffMode);

    TestJoiner joiner;
    DcTcpPacketMgr tcp;
    tcp.setHost(unit.host(), unit.port());
    DcRadarStateMgr state(DcRadarStateMgr::ProbeState);
    state.setIntervals(repeatMs, statusMs, tracksMs, jammerMs);
    DcRecPlayer player;
    Utils::Internal::bindObjects(&joiner, &tcp, &state, &player);
    QList<int> reached;
    QObject::connect(&state, &DcRadarStateMgr::stateUpdated, [&](DcRadarStateMgr::State s) { reached << s; });

    state.start();
    ASSERT_TRUE(spinUntil([&] { return reached.contains(DcRadarStateMgr::ProbeState); }, 10000));
    EXPECT_EQ(unit.registerValue(4, ProtoFormats::CtrlRegisters::modeRegAddr), ProbeMode);
    EXPECT_EQ(joiner.calls.first(), QStringLiteral("connected"));
    EXPECT_TRUE(joiner.calls.contains(QStringLiteral("modeSet OnMode")));
    ASSERT_TRUE(spinUntil([&] { return joiner.calls.count(QStringLiteral("tracksGet")) >= 2; }));

    state.stop();
    ASSERT_TRUE(spinUntil([&] { return joiner.calls.last() == QStringLiteral("disconnected"); }, 10000));
    EXPECT_EQ(reached.last(), DcRadarStateMgr::UndefinedState);
    Utils::Internal::unbindObjects(&joiner, &tcp, &state, &player);
}

#include "StateMgrTest.moc"
