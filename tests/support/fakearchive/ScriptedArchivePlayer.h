#pragma once

#include <FakeDevice.h>

#include <core/archive/Settings.h>

#include <QDateTime>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

namespace zelttest {

/// How the scripted player takes one command.
enum class PlayerAnswer {
    Serve, ///< serves it and answers at once
    ServeLate, ///< waits longer than the client's read time-out, then serves it and answers
    AnswerLate, ///< serves it at once and answers after the client's read time-out
    AnswerSlow, ///< serves it at once and answers slowly, within the client's read time-out
    ServeThenFail, ///< serves it, then answers 500 all the same
    Refuse401, ///< does not serve it: 401
    Refuse403, ///< does not serve it: 403
    Refuse404, ///< does not serve it: 404
    Refuse500, ///< does not serve it: 500
    CutUnserved, ///< does not serve it, and closes the connection in the middle of its answer
    ServeThenCut, ///< serves it, then closes the connection in the middle of its answer
    StayStopped, ///< a play of a stopped player: answers 200 but stays stopped, and tells nothing
};

/// Whether the player carries a command out when it takes it as \a answer.
bool serves(PlayerAnswer answer);

/// An archive server's player on loopback as the server is known to behave, no more: it reports
/// only the moments at which its playback starts ("player/playing"), pauses or stops, answers
/// "player/get_state" with its state name alone, serves its commands one at a time in the order
/// they arrive, pushes nothing for a seek nor for a play while it plays, and may send a stale
/// "player/playing" at the moment of a stop right after the stop of a playback. It replays a
/// recording as a recorder does: the recording may have gaps, a seek lands on the first frame at
/// or after the moment asked (the next recorded moment where it falls in a gap or before the
/// recording, the end where it is past it), frames may fall some milliseconds after the whole
/// second, and playback stops by itself at the end. How each command and each state question is
/// taken is the script's choice (setChooser, setStateChooser). It serves its REST service and its
/// pushes at two addresses (httpAddress, broadcastAddress), each able to fail alone. It can stop by
/// itself, be stopped or paused by another client, go down (its WebSocket and its HTTP server end)
/// and come back on the same ports with the sessions it had, its player still playing or stopped
/// as after a restart. Lives on the thread that creates it,
/// which must run an event loop for the pushes.
class ScriptedArchivePlayer : public QObject
{
    Q_OBJECT

public:
    struct Options
    {
        QString login = QStringLiteral("archivist");
        /// Where the player stands at first.
        QDateTime begin = QDateTime(QDate(2024, 3, 1), QTime(8, 0), Qt::UTC);
        /// The recorded stretches, in order, each from its first moment to its end; none: every
        /// moment is recorded.
        QList<QPair<QDateTime, QDateTime>> recorded;
        /// Where the frames a seek can land on fall: this long after each whole second.
        std::chrono::milliseconds frameOffset {0};
        /// How late ServeLate serves and AnswerLate answers, and how slowly AnswerSlow answers.
        std::chrono::milliseconds late {1500};
        std::chrono::milliseconds slow {700};
    };
    /// Called on a server thread, in the order of arrival, with the route and the player's state
    /// name before the command.
    using Chooser = std::function<PlayerAnswer(const QString& route, const QString& state)>;

    explicit ScriptedArchivePlayer(Options options, QObject* parent = nullptr);
    ScriptedArchivePlayer() : ScriptedArchivePlayer(Options()) {}
    ~ScriptedArchivePlayer() override;

    /// Binds both servers (ports chosen by the system; kept for the returns).
    void start();
    orvex::archive::core::Settings clientSettings() const;

    void setChooser(Chooser chooser);
    /// How each state question is taken: answered (Serve), answered after the client's time-out
    /// (AnswerLate, ServeLate), answered 500 (ServeThenFail, Refuse500), 401, 403 or 404 (the
    /// refusals), cut off in the middle of its answer (CutUnserved, ServeThenCut); called on a
    /// server thread.
    void setStateChooser(std::function<PlayerAnswer()> chooser);
    /// Where a seek to \a asked lands.
    QDateTime landing(const QDateTime& asked) const;
    /// Whether every stop of a playback is followed by a stale "player/playing" at its moment.
    void setEchoes(bool echoes);
    /// Whether a seek it carries out is told: it pushes the topic of the state it is in with the
    /// moment where the seek landed (off by default).
    void setSeekPushes(bool pushes);
    /// How long each push waits on its way: it may come after the answers that followed it.
    void setPushDelay(std::chrono::milliseconds delay);
    /// How long a state answer takes after the state was read.
    void setStateDelay(std::chrono::milliseconds delay);

    /// The recording ends: a playing player stops by itself where it stands.
    void stopByItself();
    /// Both servers end; requests being served finish first.
    void goDown();
    /// Its REST service alone ends (its port closed: "Connection error"), its pushes go on; and
    /// comes back on the same port with the sessions it had.
    void restDown();
    void restBack();
    /// Its push channel alone ends (its clients' WebSockets close), its REST service goes on; and
    /// comes back on the same port.
    void pushesDown();
    void pushesBack();
    /// Another client, or the recorder's own panel, stops or pauses its player; it tells it as
    /// every stop or pause.
    void stopFromElsewhere();
    void pauseFromElsewhere();
    /// Back on the same ports, with the sessions it had; its player plays on where it would have
    /// got to (\a keptPlaying) or stands stopped where it was, as a restarted server does.
    void comeBack(bool keptPlaying);
    /// Whether both its REST service and its push channel are up; each of them.
    bool isUp() const;
    bool isRestUp() const;
    bool arePushesUp() const;

    /// "STOPPED", "PAUSED" or "PLAYING".
    QString state() const;
    /// Where its replay stands now: where it last started, sought or stood, and the whole seconds
    /// played since.
    QDateTime moment() const;
    /// Player commands that arrived, and those not yet answered; state questions that arrived.
    int arrivals() const;
    int busy() const;
    int questions() const;
    /// The moments of the seeks it was sent, in their order.
    QList<QDateTime> seeks() const;
    /// Whether its clients were pushed a moment since its replay last moved without telling (a
    /// seek it served, the connection gone, a restart); false before any push.
    bool momentTold() const;
    /// Whether the last command it took since then was one it did not carry out.
    bool refusedSinceUntold() const;
    /// Whether it failed a seek without saying whether it carried it out (an error other than a
    /// refusal, an answer cut off or late) since it last pushed.
    bool seekInDoubt() const;
    /// Pushes made, and those queued and not yet sent.
    int pushes() const;
    int pushesPending() const;

private:
    struct Private;
    std::shared_ptr<Private> d;
};

} // namespace zelttest
