#ifndef DCRADARSTATEMGR_H
#define DCRADARSTATEMGR_H

#include "protoformats.h"

#include <QObject>

class QTimer;

/// Brings the radar unit into the state its user wants, one mode at a time, and keeps the data
/// of the reached state flowing through its polling requests. It acts only through signals and
/// learns the link state and the radar's mode through its slots.
class DcRadarStateMgr : public QObject
{
    Q_OBJECT

public:
    enum State
    {
        OffState = 0,
        OnState = 1,
        ProbeState = 2,
        ImitationState = 3,
        ScanState = 4,
        UndefinedState = -1
    };
    Q_ENUM(State)

    static constexpr int repeatTout = 800;
    static constexpr int statusUpdateTout = 1000;
    static constexpr int tracksUpdateTout = 400;
    static constexpr int jammerUpdateTout = 1000;

    explicit DcRadarStateMgr(State initialState, QObject* parent = nullptr);

    /// The mode re-read delay and the three polling periods, in milliseconds.
    void setIntervals(int repeatMs, int statusMs, int tracksMs, int jammerMs);

    State getCurrentState() const { return currentState; }
    State getWantedState() const { return wantedState; }

signals:
    void stateUpdated(DcRadarStateMgr::State state);
    void radarModeSetRequired(ProtoFormats::SignalParams::Mode mode);
    void radarModeGetRequired();
    void connectRequired();
    void disconnectRequired();
    void registersSyncRequired();
    void radarStatusGetRequired();
    void radarTracksGetRequired();
    void radarJammerGetRequired();

public slots:
    void start();
    void start(DcRadarStateMgr::State initialState);
    void stop();
    void changeState(DcRadarStateMgr::State state);
    void procRadarMode(ProtoFormats::SignalParams::Mode mode);
    void procConnect();
    void procDisconnect();

private slots:
    void requestRadarMode();
    void requestRadarStatus();
    void requestRadarTracks();
    void requestRadarJammer();

private:
    void stopTimers();

    bool connected = false;
    State currentState = UndefinedState;
    State wantedState;
    ProtoFormats::SignalParams::Mode nextMode = ProtoFormats::SignalParams::FailMode;
    QTimer* repeatTimer;
    QTimer* statusUpdateTimer;
    QTimer* tracksUpdateTimer;
    QTimer* jammerUpdateTimer;
};

#endif // DCRADARSTATEMGR_H
