#include "dcradarstatemgr.h"

#include <QDebug>
#include <QTimer>

namespace {

using ProtoFormats::SignalParams::Mode;
using namespace ProtoFormats::SignalParams;

// Rows: the asked (or wanted) state; columns: the current state or the reported mode. FailMode
// marks the cells that need no command: the diagonal, where the state is already there.
constexpr Mode firstCommand[5][5] = {
    {FailMode, OffMode, OnMode, ImitationMode, OnMode},
    {OnMode, FailMode, OnMode, ImitationMode, ScanMode},
    {OnMode, ProbeMode, FailMode, OnMode, OnMode},
    {ImitationMode, OffMode, OnMode, FailMode, OnMode},
    {OnMode, ScanMode, OnMode, OffMode, FailMode},
};

constexpr Mode stepCommand[5][5] = {
    {FailMode, OffMode, OnMode, OffMode, OnMode},
    {OnMode, FailMode, OnMode, OffMode, OnMode},
    {OnMode, ProbeMode, FailMode, OffMode, OnMode},
    {ImitationMode, OffMode, OnMode, FailMode, OnMode},
    {OnMode, ScanMode, OnMode, OffMode, FailMode},
};

bool isReachable(int state)
{
    return state >= DcRadarStateMgr::OffState && state <= DcRadarStateMgr::ScanState;
}

const int stateMetaType = qRegisterMetaType<DcRadarStateMgr::State>("DcRadarStateMgr::State");
const int modeMetaType = qRegisterMetaType<ProtoFormats::SignalParams::Mode>("ProtoFormats::SignalParams::Mode");

} // namespace

DcRadarStateMgr::DcRadarStateMgr(State initialState, QObject* parent)
    : QObject(parent)
    , wantedState(initialState)
    , repeatTimer(new QTimer(this))
    , statusUpdateTimer(new QTimer(this))
    , tracksUpdateTimer(new QTimer(this))
    , jammerUpdateTimer(new QTimer(this))
{
    Q_UNUSED(stateMetaType)
    Q_UNUSED(modeMetaType)
    repeatTimer->setSingleShot(true);
    setIntervals(repeatTout, statusUpdateTout, tracksUpdateTout, jammerUpdateTout);
    connect(repeatTimer, &QTimer::timeout, this, &DcRadarStateMgr::requestRadarMode);
    connect(statusUpdateTimer, &QTimer::timeout, this, &DcRadarStateMgr::requestRadarStatus);
    connect(tracksUpdateTimer, &QTimer::timeout, this, &DcRadarStateMgr::requestRadarTracks);
    connect(jammerUpdateTimer, &QTimer::timeout, this, &DcRadarStateMgr::requestRadarJammer);
}

void DcRadarStateMgr::setIntervals(int repeatMs, int statusMs, int tracksMs, int jammerMs)
{
    repeatTimer->setInterval(repeatMs);
    statusUpdateTimer->setInterval(statusMs);
    tracksUpdateTimer->setInterval(tracksMs);
    jammerUpdateTimer->setInterval(jammerMs);
}

void DcRadarStateMgr::start()
{
    qDebug() << "Start";
    emit connectRequired();
}

void DcRadarStateMgr::start(State initialState)
{
    wantedState = initialState;
    qDebug() << "Start with initial state" << int(initialState);
    emit connectRequired();
}

void DcRadarStateMgr::stop()
{
    qDebug() << "Stop";
    stopTimers();
    emit disconnectRequired();
    currentState = UndefinedState;
    emit stateUpdated(UndefinedState);
}

void DcRadarStateMgr::changeState(State state)
{
    qDebug() << "UI side want to change state: current state" << int(currentState) << " wanted state" << int(state);
    if (!isReachable(state)) {
        qWarning() << "Radar state change refused: no such state" << int(state);
        return;
    }
    if (!connected || currentState == UndefinedState || currentState == state)
        return;
    wantedState = state;
    nextMode = firstCommand[state][currentState];
    stopTimers();
    currentState = UndefinedState;
    emit radarModeSetRequired(nextMode);
    emit radarModeGetRequired();
}

void DcRadarStateMgr::procRadarMode(Mode mode)
{
    qDebug() << "Packet manager side: radar mode" << mode;
    if (nextMode != FailMode && nextMode != mode) {
        qDebug() << "Waiting radar mode" << nextMode;
        repeatTimer->start();
        return;
    }
    if (isReachable(wantedState) && isReachable(mode)) {
        const Mode step = stepCommand[wantedState][mode];
        if (step == FailMode) {
            currentState = wantedState;
        } else {
            nextMode = step;
            emit radarModeSetRequired(nextMode);
            emit radarModeGetRequired();
            qDebug() << "After mode processing: current state" << int(currentState) << " wanted state"
                     << int(wantedState);
            return;
        }
    }
    if (currentState == wantedState) {
        emit stateUpdated(currentState);
        switch (currentState) {
        case OffState:
        case ImitationState:
            emit radarStatusGetRequired();
            statusUpdateTimer->start();
            break;
        case ProbeState:
            emit radarStatusGetRequired();
            statusUpdateTimer->start();
            tracksUpdateTimer->start();
            break;
        case ScanState:
            jammerUpdateTimer->start();
            break;
        default:
            break;
        }
    }
    qDebug() << "After mode processing: current state" << int(currentState) << " wanted state" << int(wantedState);
}

void DcRadarStateMgr::procConnect()
{
    connected = true;
    currentState = UndefinedState;
    nextMode = FailMode;
    qDebug() << "Packet manager side connected, current state" << int(currentState) << " wanted state"
             << int(wantedState);
    emit radarModeGetRequired();
}

void DcRadarStateMgr::procDisconnect()
{
    stopTimers();
    connected = false;
    currentState = UndefinedState;
    qDebug() << "Packet manager side disconnected, current state" << int(currentState) << " wanted state"
             << int(wantedState);
    emit stateUpdated(UndefinedState);
}

void DcRadarStateMgr::requestRadarMode()
{
    emit radarModeGetRequired();
}

void DcRadarStateMgr::requestRadarStatus()
{
    emit radarStatusGetRequired();
}

void DcRadarStateMgr::requestRadarTracks()
{
    emit radarTracksGetRequired();
}

void DcRadarStateMgr::requestRadarJammer()
{
    emit radarJammerGetRequired();
}

void DcRadarStateMgr::stopTimers()
{
    repeatTimer->stop();
    statusUpdateTimer->stop();
    tracksUpdateTimer->stop();
    jammerUpdateTimer->stop();
}
