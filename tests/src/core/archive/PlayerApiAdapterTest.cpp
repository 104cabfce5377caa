// The archive player adapter: exact orders through an in-process REST client, and the whole loop
// against the fake archive server.
#include "ArchiveServerFixture.h"

#include "EventLoop.h"
#include "LogCapture.h"

#include <FakeRestClient.h>

#include "core/archive/client/PlayerApiAdapter.h"

#include <exception/DuplicateEntity>

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSignalSpy>

#include <chrono>
#include <set>

using namespace orvex::archive;
using core::PlayerState;
using zelttest::FakeRestClient;

namespace {

QJsonObject at(const QString& text)
{
    return QJsonObject {{"data", text}};
}

/// ISO 8601 text, with the milliseconds where there are any.
QString isoText(const QDateTime& t)
{
    return t.toString(t.time().msec() ? Qt::ISODateWithMs : Qt::ISODate);
}

/// The signals of a player as "stopped <time>" lines.
struct PlayerLog
{
    explicit PlayerLog(const core::Player& player)
    {
        const auto* signalHolder = player.playerSignals().get();
        QObject::connect(signalHolder, &core::PlayerSignals::stopped,
                         [this](const QDateTime& t) { lines << "stopped " + isoText(t); });
        QObject::connect(signalHolder, &core::PlayerSignals::paused,
                         [this](const QDateTime& t) { lines << "paused " + isoText(t); });
        QObject::connect(signalHolder, &core::PlayerSignals::playing,
                         [this](const QDateTime& t) { lines << "playing " + isoText(t); });
    }
    QStringList take()
    {
        QStringList taken;
        taken.swap(lines);
        return taken;
    }
    QStringList lines;
};

TEST(PlayerApiAdapter, StateIsAskedUntilOneIsKnown)
{
    FakeRestClient rest;
    auto adapter = std::make_unique<client::PlayerApiAdapter>(&rest);
    core::Player& player = *adapter;
    PlayerLog log(player);
    EXPECT_EQ(player.state(), PlayerState::STOPPED);
    EXPECT_EQ(player.state(), PlayerState::STOPPED);
    EXPECT_EQ(rest.sent(), (QStringList {"GET player/get_state", "GET player/get_state"}));
    rest.reply(0, QJsonObject {{"data", "PAUSED"}, {"other", 1}});
    EXPECT_EQ(player.state(), PlayerState::PAUSED);
    EXPECT_EQ(rest.sent().size(), 2);
    EXPECT_TRUE(log.take().isEmpty());

    // An unreadable answer stores nothing and is logged; the later answer still counts.
    zelttest::LogCapture capture(appkit::logger::SeverityLevel::Warning);
    FakeRestClient second;
    client::PlayerApiAdapter other(&second);
    core::Player& otherPlayer = other;
    otherPlayer.state();
    otherPlayer.state();
    otherPlayer.state();
    second.reply(0, at("paused"));
    second.reply(1, QJsonObject());
    EXPECT_TRUE(capture.contains("Unreadable archive player state: "));
    EXPECT_EQ(otherPlayer.state(), PlayerState::STOPPED);
    EXPECT_EQ(second.sent().size(), 4) << "still unknown: asked again";
    second.reply(2, at("PLAYING"));
    EXPECT_EQ(otherPlayer.state(), PlayerState::PLAYING);
}

TEST(PlayerApiAdapter, PushesSetTheStateBeforeTheSignal)
{
    FakeRestClient rest;
    client::PlayerApiAdapter adapter(&rest);
    core::Player& player = adapter;
    QStringList seen;
    QObject::connect(player.playerSignals().get(), &core::PlayerSignals::paused,
                     [&](const QDateTime&) { seen << (player.state() == PlayerState::PAUSED ? "paused" : "wrong"); });
    rest.push("player/paused", at("2024-03-01T10:00:00Z"));
    EXPECT_EQ(seen, QStringList {"paused"});
    EXPECT_TRUE(rest.sent().isEmpty());
}

TEST(PlayerApiAdapter, APlayingAtTheStopsMomentIsAskedAbout)
{
    FakeRestClient rest;
    client::PlayerApiAdapter adapter(&rest);
    core::Player& player = adapter;
    PlayerLog log(player);

    rest.push("player/playing", at("2024-03-01T09:59:00Z"));
    EXPECT_EQ(log.take(), QStringList {"playing 2024-03-01T09:59:00Z"}) << "before any stop: always taken";

    // The server's stale echo of its stop, at the same instant however it is written: the server
    // says it stands, and the echo is dropped.
    rest.push("player/stopped", at("2024-03-01T10:00:00Z"));
    rest.push("player/playing", at("2024-03-01T13:00:00+03:00"));
    EXPECT_EQ(player.state(), PlayerState::STOPPED);
    EXPECT_EQ(log.take(), QStringList {"stopped 2024-03-01T10:00:00Z"});
    ASSERT_EQ(rest.sent(), QStringList {"GET player/get_state"});
    rest.reply(0, at("STOPPED"));
    EXPECT_EQ(player.state(), PlayerState::STOPPED);
    EXPECT_TRUE(log.take().isEmpty());

    rest.push("player/paused", at("2024-03-01T10:00:00Z"));
    EXPECT_EQ(log.take(), QStringList {"paused 2024-03-01T10:00:00Z"}) << "only a playing is compared";
    rest.push("player/playing", at("2024-03-01T10:00:01Z"));
    EXPECT_EQ(log.take(), QStringList {"playing 2024-03-01T10:00:01Z"});

    // A play that started where it stopped: the server says it plays, and the clock runs from there.
    rest.push("player/stopped", at("2024-03-01T11:00:00Z"));
    rest.push("player/playing", at("2024-03-01T11:00:00Z"));
    EXPECT_EQ(log.take(), QStringList {"stopped 2024-03-01T11:00:00Z"});
    ASSERT_EQ(rest.sent().last(), "GET player/get_state");
    rest.reply(rest.sent().size() - 1, at("PLAYING"));
    EXPECT_EQ(log.take(), QStringList {"playing 2024-03-01T11:00:00Z"});
    EXPECT_EQ(player.state(), PlayerState::PLAYING);
    // An answer read before a later push is older than it: asked again, and the later one counts.
    rest.push("player/stopped", at("2024-03-01T12:00:00Z"));
    rest.push("player/playing", at("2024-03-01T12:00:00Z"));
    const int question = rest.sent().size() - 1;
    rest.push("player/stopped", at("2024-03-01T12:00:00Z"));
    rest.push("player/playing", at("2024-03-01T12:00:00Z"));
    rest.reply(question, at("PLAYING"));
    EXPECT_EQ(log.take(), (QStringList {"stopped 2024-03-01T12:00:00Z", "stopped 2024-03-01T12:00:00Z"}));
    rest.reply(rest.sent().size() - 1, at("STOPPED"));
    EXPECT_TRUE(log.take().isEmpty());
    EXPECT_EQ(player.state(), PlayerState::STOPPED);
}

/// What the adapter shows and sends after the operator's presses (as the archive bar gives them:
/// a seek then a play, or a stop) and what the server does, from a player stopped at 10:00.
/// "!seek 10:00", "!play", "!stop" press; "ok" answers the oldest command not yet answered, "fail 4"
/// fails it with that code; "stopped 10:00" pushes; "state PLAYING" answers the oldest state
/// question. A null moment shows as "-". The server pushes only when its playback starts, pauses or
/// stops. The rules: every moment shown is one the server pushed; at most one command is out, and
/// the next one takes the server from what it last told towards the last press; a playing server
/// is paused before a seek; the server is sought only to moments pressed; where the moment was lost,
/// a playing server is paused and played once, and a standing one shows none.
TEST(PlayerApiAdapter, ShowsOnlyTheMomentsTheServerToldAndSendsTheLastPress)
{
    struct Case
    {
        const char* name;
        QStringList steps;
        QStringList emitted;
        PlayerState state;
        QStringList sent;
    };
    const QString play = "play";
    const QString pause = "pause";
    const QString stop = "stop";
    const QString ask = "get_state";
    const QStringList playing1005 {"!seek 10:05", "!play", "ok", "playing 10:05", "ok"};
    const QStringList sent1005 {"seek 10:05", play};
    const QStringList shown1005 {"stopped -", "playing 10:05"};
    const QList<Case> cases {
        {"a Play from a moment of a stopped server: a seek and a play; the moment shown before goes with the seek's "
         "answer, and the play's push runs the clock",
         playing1005,
         shown1005,
         PlayerState::PLAYING,
         sent1005},
        {"a Play from another moment while it plays: it is paused first, so that its play is a start it reports",
         playing1005 + QStringList {"!seek 12:00", "!play", "paused 10:06", "ok", "ok", "ok", "playing 12:00"},
         shown1005 + QStringList {"paused 10:06", "paused -", "playing 12:00"},
         PlayerState::PLAYING,
         sent1005 + QStringList {pause, "seek 12:00", play, ask}},
        {"Plays pressed while the pause is out: the server gets the last one",
         playing1005
             + QStringList {"!seek 11:00", "!play", "!seek 11:10", "!play", "!seek 11:20", "!play", "paused 10:06",
                            "ok", "ok", "playing 11:20", "ok"},
         shown1005 + QStringList {"paused 10:06", "paused -", "playing 11:20"},
         PlayerState::PLAYING,
         sent1005 + QStringList {pause, "seek 11:20", play}},
        {"Stops pressed again and again while one is out: one stop",
         playing1005 + QStringList {"!stop", "!stop", "!stop", "stopped 10:06", "ok", "!stop", "!stop"},
         shown1005 + QStringList {"stopped 10:06"},
         PlayerState::STOPPED,
         sent1005 + QStringList {stop}},
        {"a Stop answered before its push, then Stop again: one stop",
         playing1005 + QStringList {"!stop", "ok", "!stop", "stopped 10:06"},
         shown1005 + QStringList {"stopped 10:06"},
         PlayerState::STOPPED,
         sent1005 + QStringList {stop}},
        {"a Play after Stops: its own seek and play, once the stop is answered",
         playing1005 + QStringList {"!stop", "!stop", "!seek 11:00", "!play", "stopped 10:06", "ok", "ok", "playing 11:00",
                                    "ok"},
         shown1005 + QStringList {"stopped 10:06", "stopped -", "playing 11:00"},
         PlayerState::PLAYING,
         sent1005 + QStringList {stop, "seek 11:00", play}},
        {"a Play, then a Stop at once: the server is stopped and never sought to the Play's moment",
         playing1005 + QStringList {"!seek 11:00", "!play", "!stop", "paused 10:06", "ok", "stopped 10:06", "ok"},
         shown1005 + QStringList {"paused 10:06", "stopped 10:06"},
         PlayerState::STOPPED,
         sent1005 + QStringList {pause, stop}},
        {"a Stop pressed once a Play was answered, before its push: the stop goes",
         {"!seek 11:00", "!play", "ok", "ok", "!stop", "playing 11:00", "ok", "stopped 11:00:02"},
         {"stopped -", "playing 11:00", "stopped 11:00:02"},
         PlayerState::STOPPED,
         {"seek 11:00", play, ask, stop}},
        {"a second Play once the first was answered, before its push: paused before the seek",
         {"!seek 11:00", "!play", "ok", "ok", "!seek 12:00", "!play", "playing 11:00", "paused 11:00:02", "ok", "ok",
          "ok", "playing 12:00"},
         {"stopped -", "playing 11:00", "paused 11:00:02", "paused -", "playing 12:00"},
         PlayerState::PLAYING,
         {"seek 11:00", play, ask, pause, "seek 12:00", play, ask}},
        {"a Stop while a Play's seek is out: the server stands where it was sought, and shows no moment",
         {"!seek 11:00", "!play", "!stop", "ok"},
         {"stopped -"},
         PlayerState::STOPPED,
         {"seek 11:00"}},
        {"the seek of a Play answered after the time-out: sent again, since nothing tells whether it was carried "
         "out; then the play goes, and its push tells the moment",
         {"!seek 11:00", "!play", "fail 4", "ok", "ok", "playing 11:00"},
         {"stopped -", "playing 11:00"},
         PlayerState::PLAYING,
         {"seek 11:00", "seek 11:00", play, ask}},
        {"a seek served but answered 500: likewise",
         {"!seek 11:00", "!play", "fail 500", "ok", "playing 11:00", "ok"},
         {"stopped -", "playing 11:00"},
         PlayerState::PLAYING,
         {"seek 11:00", "seek 11:00", play}},
        {"a seek that fails again and again: sent twice more, then the play goes",
         {"!seek 11:00", "!play", "fail 500", "fail 4", "fail 404", "playing 11:00", "ok"},
         {"stopped -", "playing 11:00"},
         PlayerState::PLAYING,
         {"seek 11:00", "seek 11:00", "seek 11:00", play}},
        {"a play answered although the server stayed stopped: it says so, and no moment is shown",
         {"!seek 11:00", "!play", "ok", "ok", "state STOPPED"},
         {"stopped -"},
         PlayerState::STOPPED,
         {"seek 11:00", play, ask}},
        {"a Play the server did not start, then one whose seek is served but answered 500: its play's push is "
         "followed",
         {"!seek 11:00", "!play", "ok", "ok", "state STOPPED", "!seek 11:30", "!play", "fail 500", "ok",
          "playing 11:30", "ok"},
         {"stopped -", "playing 11:30"},
         PlayerState::PLAYING,
         {"seek 11:00", play, ask, "seek 11:30", "seek 11:30", play}},
        // Every failure of a command leaves its outcome unknown, a refusal too: the server is asked.
        {"a play refused after its seek: the server stands where it was sought, untold, and is asked",
         {"!seek 11:00", "!play", "ok", "fail 403"},
         {"stopped -"},
         PlayerState::STOPPED,
         {"seek 11:00", play, ask}},
        {"the pause's push after the seek's answer, the play refused: the pause's moment is older than the seek",
         playing1005 + QStringList {"!seek 12:00", "!play", "ok", "ok", "paused 10:06", "fail 403"},
         shown1005 + QStringList {"paused -"},
         PlayerState::PAUSED,
         sent1005 + QStringList {pause, "seek 12:00", play, ask}},
        {"the stop's push after the next Play's seek answer, the play refused: likewise",
         playing1005 + QStringList {"!stop", "ok", "!seek 11:00", "!play", "ok", "stopped 10:06", "fail 403"},
         shown1005 + QStringList {"stopped -"},
         PlayerState::STOPPED,
         sent1005 + QStringList {stop, "seek 11:00", play, ask}},
        {"a pause refused before the seek: the server says it plays on, and is paused again before the seek",
         playing1005
             + QStringList {"!seek 11:00", "!play", "fail 403", "state PLAYING", "paused 10:06", "ok", "ok", "ok",
                            "playing 11:00"},
         shown1005 + QStringList {"paused 10:06", "paused -", "playing 11:00"},
         PlayerState::PLAYING,
         sent1005 + QStringList {pause, ask, pause, "seek 11:00", play, ask}},
        {"that pause refused too: the server is asked again, the moment shown stays, and nothing more is sent at "
         "once (it is tried again later)",
         playing1005 + QStringList {"!seek 11:00", "!play", "fail 403", "state PLAYING", "fail 403", "state PLAYING"},
         shown1005,
         PlayerState::PLAYING,
         sent1005 + QStringList {pause, ask, pause, ask}},
        {"a stop answered after the time-out: not sent again; the server is asked, and its push tells",
         playing1005 + QStringList {"!stop", "fail 4", "stopped 10:06"},
         shown1005 + QStringList {"stopped 10:06"},
         PlayerState::STOPPED,
         sent1005 + QStringList {stop, ask}},
        {"the stale echo of a stop: asked about, and dropped",
         playing1005 + QStringList {"!stop", "ok", "stopped 10:06", "playing 10:06", "state STOPPED"},
         shown1005 + QStringList {"stopped 10:06"},
         PlayerState::STOPPED,
         sent1005 + QStringList {stop, ask}},
        {"a state answer that may have been read before a command's answer: the stop's answer tells the state",
         playing1005 + QStringList {"!stop", "stopped 10:06", "playing 10:06", "ok", "state PLAYING"},
         shown1005 + QStringList {"stopped 10:06"},
         PlayerState::STOPPED,
         sent1005 + QStringList {stop, ask}},
        {"the stale echo of a stop after the next Play's seek answer, while the play is out: the play's answer "
         "takes it as the start, and the start's own push moves the clock",
         playing1005
             + QStringList {"!stop", "stopped 10:06", "ok", "!seek 11:00", "!play", "ok", "playing 10:06", "ok",
                            "playing 11:00"},
         shown1005 + QStringList {"stopped 10:06", "stopped -", "playing 10:06", "playing 11:00"},
         PlayerState::PLAYING,
         sent1005 + QStringList {stop, "seek 11:00", play}},
        {"the stale echo of a stop that was made before a seek: made before the seek too, and left",
         playing1005
             + QStringList {"!stop", "ok", "!seek 11:00", "!play", "ok", "stopped 10:06", "playing 10:06", "ok",
                            "playing 11:00"},
         shown1005 + QStringList {"stopped -", "playing 11:00"},
         PlayerState::PLAYING,
         sent1005 + QStringList {stop, "seek 11:00", play}},
        {"a Play from the moment it stopped: the playing at that moment that comes while the play is out is its "
         "start once the play is answered, with no question",
         playing1005
             + QStringList {"!stop", "stopped 10:06", "ok", "!seek 10:06", "!play", "ok", "playing 10:06", "ok"},
         shown1005 + QStringList {"stopped 10:06", "stopped -", "playing 10:06"},
         PlayerState::PLAYING,
         sent1005 + QStringList {stop, "seek 10:06", play}},
        {"the same, the play's push after its answer: the start it owed",
         playing1005
             + QStringList {"!stop", "stopped 10:06", "ok", "!seek 10:06", "!play", "ok", "ok", "playing 10:06"},
         shown1005 + QStringList {"stopped 10:06", "stopped -", "playing 10:06"},
         PlayerState::PLAYING,
         sent1005 + QStringList {stop, "seek 10:06", play, ask}},
        {"the same, the play refused: the playing at the stop's moment was its echo",
         playing1005
             + QStringList {"!stop", "stopped 10:06", "ok", "!seek 10:06", "!play", "ok", "playing 10:06",
                            "fail 403"},
         shown1005 + QStringList {"stopped 10:06", "stopped -"},
         PlayerState::STOPPED,
         sent1005 + QStringList {stop, "seek 10:06", play, ask}},
        {"a seek that lands on the next recorded moment: the play's push of that moment runs the clock, and the "
         "stop's push stands it",
         {"!seek 11:00", "!play", "ok", "playing 11:07", "ok", "!stop", "stopped 11:09", "ok"},
         {"stopped -", "playing 11:07", "stopped 11:09"},
         PlayerState::STOPPED,
         {"seek 11:00", play, stop}},
        {"a seek that lands on a frame 40 ms after the second asked: the moment with its milliseconds",
         {"!seek 11:00", "!play", "ok", "ok", "playing 11:00:00.040", "!stop", "stopped 11:00:02.040", "ok"},
         {"stopped -", "playing 11:00:00.040", "stopped 11:00:02.040"},
         PlayerState::STOPPED,
         {"seek 11:00", play, ask, stop}},
        {"a seek past the end, clamped to it: the server plays at the end and stops there",
         {"!seek 23:00", "!play", "ok", "playing 12:00", "stopped 12:00", "ok"},
         {"stopped -", "playing 12:00", "stopped 12:00"},
         PlayerState::STOPPED,
         {"seek 23:00", play}},
        {"a Play while it plays, the seek landing elsewhere: the pause's and the play's pushes",
         playing1005
             + QStringList {"!seek 12:00", "!play", "paused 10:06", "ok", "ok", "ok", "playing 12:03"},
         shown1005 + QStringList {"paused 10:06", "paused -", "playing 12:03"},
         PlayerState::PLAYING,
         sent1005 + QStringList {pause, "seek 12:00", play, ask}},
        {"the server stops by itself: it is left where it is",
         playing1005 + QStringList {"stopped 10:30", "playing 10:30", "state STOPPED"},
         shown1005 + QStringList {"stopped 10:30"},
         PlayerState::STOPPED,
         sent1005 + QStringList {ask}},
        // A command that fails without telling whether the server carried it out: the server is
        // asked, and the next press waits for its word.
        // A press is reached only once the server tells it: a play that failed, the server
        // standing, is sent again; its start runs the clock, and so does the next Play's.
        {"a Play whose play is answered 500, the server standing: the play goes again, and the next Play's start "
         "runs the clock",
         {"!seek 11:00", "!play", "ok", "fail 500", "state STOPPED", "ok", "playing 11:00", "!seek 11:30", "!play",
          "ok", "paused 11:00", "ok", "ok", "playing 11:30"},
         {"stopped -", "playing 11:00", "paused 11:00", "paused -", "playing 11:30"},
         PlayerState::PLAYING,
         {"seek 11:00", play, ask, play, ask, pause, "seek 11:30", play, ask}},
        {"the same with 404, the pushes after their answers",
         {"!seek 11:00", "!play", "ok", "fail 404", "state STOPPED", "ok", "playing 11:00", "!seek 11:30", "!play",
          "ok", "ok", "ok", "paused 11:00", "playing 11:30"},
         {"stopped -", "playing 11:00", "paused -", "playing 11:30"},
         PlayerState::PLAYING,
         {"seek 11:00", play, ask, play, ask, pause, "seek 11:30", play, ask}},
        {"the same with the play unanswered past the time-out (or its connection closed), the next Play pressed "
         "before the server's word: it goes once the server said it stands, with a pause first, since that play may "
         "still be carried out late",
         {"!seek 11:00", "!play", "ok", "fail 4", "!seek 11:30", "!play", "state STOPPED", "paused 11:00", "ok", "ok",
          "playing 11:30", "ok"},
         {"stopped -", "paused 11:00", "paused -", "playing 11:30"},
         PlayerState::PLAYING,
         {"seek 11:00", play, ask, pause, "seek 11:30", play}},
        {"that late play carried out after all, its push taken for the next play's start, which then fails: the "
         "push told it started, and nothing is sent again",
         {"!seek 11:00", "!play", "ok", "fail 4", "!seek 11:30", "!play", "state STOPPED", "ok", "ok", "playing 11:00",
          "fail 500"},
         {"stopped -", "paused -", "playing 11:00"},
         PlayerState::PLAYING,
         {"seek 11:00", play, ask, pause, "seek 11:30", play}},
        {"a play answered 500 that the server carried out: it says it plays, and the push tells the moment",
         {"!seek 11:00", "!play", "ok", "fail 500", "state PLAYING", "playing 11:00"},
         {"stopped -", "playing 11:00"},
         PlayerState::PLAYING,
         {"seek 11:00", play, ask}},
        {"that push before the server's word: it ends the doubt, and the next Play pauses the playing server",
         {"!seek 11:00", "!play", "ok", "fail 4", "playing 11:00", "state PLAYING", "!seek 11:30", "!play",
          "paused 11:00:03", "ok", "ok", "playing 11:30", "ok"},
         {"stopped -", "playing 11:00", "paused 11:00:03", "paused -", "playing 11:30"},
         PlayerState::PLAYING,
         {"seek 11:00", play, ask, pause, "seek 11:30", play}},
        {"a Play while it plays, its pause answered 500 though carried out: the pause's push is left as before the "
         "seek",
         playing1005
             + QStringList {"!seek 12:00", "!play", "fail 500", "state PAUSED", "ok", "paused 10:06", "ok",
                            "playing 12:00"},
         shown1005 + QStringList {"paused -", "playing 12:00"},
         PlayerState::PLAYING,
         sent1005 + QStringList {pause, ask, "seek 12:00", play, ask}},
        // The Stop is not reached while the server plays on: it goes again.
        {"a Stop answered 500, the server playing on: the stop goes again, then the next Play",
         playing1005
             + QStringList {"!stop", "fail 500", "state PLAYING", "ok", "stopped 10:07", "!seek 11:00", "!play", "ok",
                            "ok", "playing 11:00"},
         shown1005 + QStringList {"stopped 10:07", "stopped -", "playing 11:00"},
         PlayerState::PLAYING,
         sent1005 + QStringList {stop, ask, stop, "seek 11:00", play, ask}},
        // A recorder that tells where a seek landed.
        {"a Play, then Stop before the seek's answer: the seek's push is kept when the seek is answered",
         {"!seek 11:00", "!play", "!stop", "stopped 11:00", "ok"},
         {"stopped 11:00"},
         PlayerState::STOPPED,
         {"seek 11:00"}},
        {"a Play: the seek's push, then the play's at the same moment",
         {"!seek 11:00", "!play", "stopped 11:00", "ok", "ok", "playing 11:00"},
         {"stopped 11:00", "playing 11:00"},
         PlayerState::PLAYING,
         // A start answered before its push: whether it started, the server says.
         {"seek 11:00", play, ask}},
        {"a Play while it plays: the pause's push, the seek's, the play's",
         playing1005
             + QStringList {"!seek 12:00", "!play", "paused 10:06", "ok", "paused 12:00", "ok", "ok",
                            "playing 12:00"},
         shown1005 + QStringList {"paused 10:06", "paused 12:00", "playing 12:00"},
         PlayerState::PLAYING,
         sent1005 + QStringList {pause, "seek 12:00", play, ask}},
        {"presses that cannot be sent change nothing",
         {"offline", "!stop", "!seek 10:10", "!play"},
         {},
         PlayerState::STOPPED,
         {}},
    };
    const auto time = [](const QString& text) {
        const char* format = text.size() == 5 ? "hh:mm" : text.size() == 8 ? "hh:mm:ss" : "hh:mm:ss.zzz";
        return QDateTime(QDate(2024, 3, 1), QTime::fromString(text, format), Qt::UTC);
    };
    const auto clock = [](const QDateTime& moment) {
        const QTime t = moment.time();
        return moment.isValid() ? t.toString(t.msec() ? "hh:mm:ss.zzz" : t.second() ? "hh:mm:ss" : "hh:mm")
                                : QStringLiteral("-");
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeRestClient rest;
        client::PlayerApiAdapter adapter(&rest);
        core::Player& player = adapter;
        // Where every case begins: stopped at 10:00.
        rest.push("player/stopped", at("2024-03-01T10:00:00Z"));
        PlayerLog log(player);
        std::set<int> answered;
        // The oldest request of \a method that is still unanswered.
        const auto oldest = [&](const QString& method) {
            const QStringList sent = rest.sent();
            for (int i = 0; i < sent.size(); ++i) {
                if (sent.at(i).startsWith(method) && answered.count(i) == 0)
                    return i;
            }
            return -1;
        };
        for (const QString& step : c.steps) {
            const QStringList words = step.split(' ');
            if (step == "offline") {
                rest.connected = false;
            } else if (step == "ok" || words.at(0) == "fail" || words.at(0) == "state") {
                const int index = oldest(words.at(0) == "state" ? "GET" : "POST");
                if (index < 0) {
                    ADD_FAILURE() << "nothing sent to answer with " << step.toStdString();
                    continue;
                }
                answered.insert(index);
                if (step == "ok")
                    rest.reply(index);
                else if (words.at(0) == "fail")
                    rest.fail(index, words.at(1).toInt());
                else
                    rest.reply(index, at(words.at(1)));
            } else if (words.at(0) == "!seek") {
                player.seek(time(words.at(1)));
            } else if (step == "!play") {
                player.play();
            } else if (step == "!stop") {
                player.stop();
            } else {
                rest.push("player/" + words.at(0), at(isoText(time(words.at(1)))));
            }
        }
        QStringList emitted;
        for (const QString& line : log.take()) {
            const QStringList words = line.split(' ');
            emitted << words.at(0) + " " + clock(QDateTime::fromString(words.value(1), Qt::ISODate));
        }
        QStringList sent;
        for (int i = 0; i < rest.sent().size(); ++i) {
            const FakeRestClient::Request& request = rest.request(i);
            QString line = request.path.mid(7);
            if (request.path == "player/seek")
                line += " " + clock(QDateTime::fromString(request.body.value("seek").toString(), Qt::ISODate));
            sent << line;
        }
        EXPECT_EQ(emitted.join(", ").toStdString(), c.emitted.join(", ").toStdString());
        EXPECT_EQ(player.state(), c.state);
        EXPECT_EQ(sent.join(", ").toStdString(), c.sent.join(", ").toStdString());
    }
}

/// A state question that fails (a 500, no answer within the time-out) is asked again within a
/// second, and for as long as it fails, ever less often up to the slowest pace; a question the
/// client could not send is asked when the connection returns instead.
TEST(PlayerApiAdapter, AFailedStateQuestionIsAskedAgain)
{
    const auto questions = [](const FakeRestClient& rest) { return rest.sent().filter("GET player/get_state").size(); };
    for (const int code : {500, 404, 4}) {
        SCOPED_TRACE(code);
        FakeRestClient rest;
        client::PlayerApiAdapter adapter(&rest);
        core::Player& player = adapter;
        PlayerLog log(player);
        // A "playing" at the stop's moment, with no play of the adapter's own: the server is asked.
        rest.push("player/stopped", at("2024-03-01T10:00:00Z"));
        rest.push("player/playing", at("2024-03-01T10:00:00Z"));
        ASSERT_EQ(questions(rest), 1);
        QElapsedTimer sinceFailure;
        sinceFailure.start();
        rest.fail(0, code);
        ASSERT_TRUE(zelttest::spinUntil([&] { return questions(rest) == 2; }, 3000));
        EXPECT_LE(sinceFailure.elapsed(), 1000);
        rest.reply(1, at("PLAYING"));
        const QStringList lines = log.take();
        ASSERT_EQ(lines.size(), 2) << lines.join(", ").toStdString();
        EXPECT_TRUE(lines.at(1).startsWith("playing 2024-03-01T10:00:0")) << lines.join(", ").toStdString();
        EXPECT_EQ(player.state(), PlayerState::PLAYING);

        // Failing every time, past any count: asked on, ever less often, never slower than the
        // slowest pace (here shortened to 100 ms, from 20 ms at first).
        adapter.setRetryPace(std::chrono::milliseconds(20), std::chrono::milliseconds(100));
        rest.push("player/stopped", at("2024-03-01T11:00:00Z"));
        rest.push("player/playing", at("2024-03-01T11:00:00Z"));
        QList<qint64> gaps;
        QElapsedTimer sinceLast;
        sinceLast.start();
        for (int failed = 0; failed < 14; ++failed) {
            ASSERT_TRUE(zelttest::spinUntil([&] { return rest.sent().size() > 2 + failed; }, 3000))
                << "asked " << failed << " times only";
            if (failed > 0)
                gaps << sinceLast.restart();
            EXPECT_EQ(questions(rest), 3 + failed) << "one question at a time";
            rest.fail(2 + failed, code);
        }
        EXPECT_LT(gaps.first(), gaps.last()) << "ever less often";
        for (const qint64 gap : gaps)
            EXPECT_LE(gap, 100 + 500) << "never slower than the slowest pace";
        // Answered at last: the clock runs, and the asking ends.
        ASSERT_TRUE(zelttest::spinUntil([&] { return rest.sent().size() > 16; }, 3000));
        rest.reply(16, at("PLAYING"));
        EXPECT_TRUE(log.take().last().startsWith("playing 2024-03-01T11:00:0"));
        const int asked = questions(rest);
        (void)zelttest::spinUntil([] { return false; }, 600);
        EXPECT_EQ(questions(rest), asked) << "no question after the answer";
    }
}

/// The adapter's own pause and play, which make a server that plays tell its moment where it was
/// lost (at the start, after a reconnect): refused or failed, the server is asked what it did, and
/// they are tried again, at a bounded pace, for as long as no press was made since and the server
/// is still in the state they were meant for, and never leave the server paused; a press ends
/// them. (Here the pace is shortened to 50 ms at first, 200 ms at the slowest.)
TEST(PlayerApiAdapter, ItsOwnPauseAndPlayAreTriedAgainWhileNoPressStands)
{
    const auto start = [](FakeRestClient& rest, client::PlayerApiAdapter& adapter) {
        adapter.setRetryPace(std::chrono::milliseconds(50), std::chrono::milliseconds(200));
        static_cast<core::Player&>(adapter).state();
        rest.reply(0, at("PLAYING"));
    };
    // The index of the next request sent from \a from on, once it is "<METHOD> <path>".
    const auto next = [](FakeRestClient& rest, int from, const QString& expected) {
        if (!zelttest::spinUntil([&] { return rest.sent().size() > from; }, 3000))
            return -1;
        EXPECT_EQ(rest.sent().at(from), expected);
        return from;
    };
    {
        SCOPED_TRACE("refused and failed, then served");
        FakeRestClient rest;
        client::PlayerApiAdapter adapter(&rest);
        PlayerLog log(adapter);
        start(rest, adapter);
        int at0 = next(rest, 1, "POST player/pause");
        ASSERT_GE(at0, 0);
        // Refused, like any failure, its outcome unknown: the server says it plays on.
        rest.fail(at0, 403);
        ASSERT_EQ(next(rest, 2, "GET player/get_state"), 2) << "whether the pause was carried out, it says";
        rest.reply(2, at("PLAYING"));
        ASSERT_EQ(next(rest, 3, "POST player/pause"), 3) << "the refused pause is tried again";
        rest.push("player/paused", at("2024-03-01T10:06:00Z"));
        rest.reply(3);
        ASSERT_EQ(next(rest, 4, "POST player/play"), 4);
        rest.fail(4, 403);
        ASSERT_EQ(next(rest, 5, "GET player/get_state"), 5);
        rest.reply(5, at("PAUSED"));
        ASSERT_EQ(next(rest, 6, "POST player/play"), 6) << "the server it paused is played again";
        rest.fail(6, 500);
        ASSERT_EQ(next(rest, 7, "GET player/get_state"), 7) << "whether that play was carried out, it says";
        rest.reply(7, at("PAUSED"));
        ASSERT_EQ(next(rest, 8, "POST player/play"), 8);
        rest.push("player/playing", at("2024-03-01T10:06:00Z"));
        rest.reply(8);
        EXPECT_EQ(log.take(), (QStringList {"paused 2024-03-01T10:06:00Z", "playing 2024-03-01T10:06:00Z"}));
        (void)zelttest::spinUntil([] { return false; }, 600);
        EXPECT_EQ(rest.sent().size(), 9) << "nothing more once it told its moment";
        EXPECT_EQ(static_cast<core::Player&>(adapter).state(), PlayerState::PLAYING);
    }
    {
        SCOPED_TRACE("a press ends them");
        FakeRestClient rest;
        client::PlayerApiAdapter adapter(&rest);
        start(rest, adapter);
        ASSERT_EQ(next(rest, 1, "POST player/pause"), 1);
        rest.fail(1, 403);
        static_cast<core::Player&>(adapter).stop();
        ASSERT_EQ(next(rest, 2, "GET player/get_state"), 2);
        rest.reply(2, at("PLAYING"));
        ASSERT_EQ(next(rest, 3, "POST player/stop"), 3) << "the press goes once the server said where it is";
        rest.reply(3);
        (void)zelttest::spinUntil([] { return false; }, 600);
        EXPECT_EQ(rest.sent().size(), 4) << rest.sent().join(", ").toStdString();
    }
    {
        SCOPED_TRACE("paused from elsewhere once its own pause was refused: followed, never played");
        FakeRestClient rest;
        client::PlayerApiAdapter adapter(&rest);
        start(rest, adapter);
        ASSERT_EQ(next(rest, 1, "POST player/pause"), 1);
        rest.fail(1, 500);
        ASSERT_EQ(next(rest, 2, "GET player/get_state"), 2);
        // Another client's pause comes before the server's word, read before it or after it.
        rest.push("player/paused", at("2024-03-01T10:07:00Z"));
        rest.reply(2, at("PAUSED"));
        (void)zelttest::spinUntil([] { return false; }, 600);
        EXPECT_EQ(rest.sent().filter("POST player/play").size(), 0) << rest.sent().join(", ").toStdString();
    }
    {
        SCOPED_TRACE("refused every time: tried again and again, at a bounded pace");
        FakeRestClient rest;
        client::PlayerApiAdapter adapter(&rest);
        start(rest, adapter);
        QElapsedTimer watched;
        watched.start();
        int answered = 1;
        // Every command refused, every question answered: the server plays on.
        while (watched.elapsed() < 2000) {
            (void)zelttest::spinUntil([&] { return rest.sent().size() > answered; }, 100);
            for (; answered < rest.sent().size(); ++answered) {
                if (rest.sent().at(answered).startsWith("GET"))
                    rest.reply(answered, at("PLAYING"));
                else
                    rest.fail(answered, 403);
            }
        }
        const int commands = rest.sent().filter("POST").size();
        EXPECT_EQ(rest.sent().filter("POST player/pause").size(), commands);
        EXPECT_GE(commands, 6) << "tried on";
        EXPECT_LE(commands, 2000 / 200 + 5) << "no faster than the pace";
    }
}

TEST(PlayerApiAdapter, SeeksAreSentInWholeSecondsOfUtc)
{
    FakeRestClient rest;
    client::PlayerApiAdapter adapter(&rest);
    core::Player& player = adapter;
    PlayerLog log(player);
    rest.push("player/paused", at("2024-03-01T10:00:00Z"));
    log.take();
    player.seek(QDateTime(QDate(2024, 3, 1), QTime(12, 0, 0, 750), Qt::OffsetFromUTC, 3 * 3600));
    ASSERT_EQ(rest.sent(), QStringList {"POST player/seek"}) << "a paused server is sought as it stands";
    EXPECT_EQ(rest.request(0).body, (QJsonObject {{"seek", "2024-03-01T09:00:00Z"}}));
    player.seek(QDateTime());
    EXPECT_EQ(rest.sent().size(), 1) << "the next command waits for the one out";
    rest.reply(0);
    ASSERT_EQ(rest.sent().size(), 2);
    EXPECT_EQ(rest.request(1).body, (QJsonObject {{"seek", ""}}));
    rest.reply(1);
    // Where it stands now the server did not tell.
    EXPECT_EQ(log.take(), QStringList {"paused "});
    EXPECT_EQ(player.state(), PlayerState::PAUSED);
    player.play();
    ASSERT_EQ(rest.sent().size(), 3);
    EXPECT_EQ(rest.request(2).path, "player/play");
    EXPECT_EQ(rest.request(2).body, QJsonObject());
}

TEST(PlayerApiAdapter, UnreadablePushesAreDroppedByTheClient)
{
    FakeRestClient rest;
    client::PlayerApiAdapter adapter(&rest);
    core::Player& player = adapter;
    PlayerLog log(player);
    rest.push("player/stopped", at("2024-03-01T10:00:00Z"));
    log.take();
    rest.push("player/paused", at("yesterday"));
    rest.push("player/playing", QJsonObject {{"data", 5}});
    rest.push("player/stopped", QJsonObject());
    EXPECT_EQ(rest.pushFailures().size(), 3);
    EXPECT_EQ(player.state(), PlayerState::STOPPED);
    EXPECT_TRUE(log.take().isEmpty());
    rest.push("player/playing", at("2024-03-01T10:00:00Z"));
    EXPECT_TRUE(log.take().isEmpty()) << "the stop time survived the unreadable stop";
}

TEST(PlayerApiAdapter, DestructionWithdrawsTheTopicsAndLateAnswers)
{
    FakeRestClient rest;
    auto adapter = std::make_unique<client::PlayerApiAdapter>(&rest);
    static_cast<core::Player&>(*adapter).state();
    EXPECT_THROW(client::PlayerApiAdapter second(&rest), exception::DuplicateEntity);
    adapter.reset();
    for (const char* topic : {"player/playing", "player/paused", "player/stopped"})
        EXPECT_FALSE(rest.subscribed(topic)) << topic;
    rest.reply(0, at("PLAYING")); // reaches nothing
    client::PlayerApiAdapter next(&rest);
    EXPECT_TRUE(rest.subscribed("player/playing"));
}

class PlayerApiAdapterLoop : public zelttest::ArchiveServerFixture
{
};

TEST_F(PlayerApiAdapterLoop, FollowsTheServersPlayer)
{
    connectAndLogIn();
    client::PlayerApiAdapter adapter(client.get());
    core::Player& player = adapter;
    PlayerLog log(player);
    player.seek(QDateTime(QDate(2024, 3, 1), QTime(10, 0), Qt::UTC));
    player.play();
    ASSERT_TRUE(zelttest::spinUntil([&] { return log.lines.contains("playing 2024-03-01T10:00:00Z"); }, 20000))
        << log.lines.join(", ").toStdString();
    player.pause();
    ASSERT_TRUE(zelttest::spinUntil([&] { return player.state() == PlayerState::PAUSED; }, 20000));
    player.stop();
    ASSERT_TRUE(zelttest::spinUntil([&] { return player.state() == PlayerState::STOPPED; }, 20000));
    EXPECT_EQ(archive->requests("player/seek"), (QList<QJsonObject> {QJsonObject {{"seek", "2024-03-01T10:00:00Z"}}}));
    // Not knowing whether the server played, the adapter asked first: it stood, and was sought as
    // it stood.
    const QStringList commands = archive->rawPaths().filter(QRegularExpression("/player/(play|pause|stop|seek)$"));
    EXPECT_EQ(commands, (QStringList {"/api/v1/player/seek", "/api/v1/player/play", "/api/v1/player/pause",
                                      "/api/v1/player/stop"}));
}

/// Play as the archive bar sends it, a seek and a play at once, of a stopped player: a server that
/// serves them in order pushes "stopped" for the seek and "playing" for the play at the same
/// moment; the play is followed, and so is the later moment the server then tells as it plays.
/// (The two requests may also reach the server the other way round: the play then starts from
/// where the player stood, and the seek moves it to the chosen moment.)
/// (Against a server that also tells the moment it has reached, every second, as it plays.)
class PlayerApiAdapterTellingLoop : public zelttest::ArchiveServerFixture
{
protected:
    void SetUp() override
    {
        options.momentEvery = std::chrono::milliseconds(1000);
        zelttest::ArchiveServerFixture::SetUp();
    }
};

TEST_F(PlayerApiAdapterTellingLoop, APlayFromAChosenMomentIsFollowedAsTheServerPlays)
{
    connectAndLogIn();
    client::PlayerApiAdapter adapter(client.get());
    core::Player& player = adapter;
    PlayerLog log(player);
    const QDateTime chosen(QDate(2024, 3, 1), QTime(10, 0), Qt::UTC);
    const QString fromChosen = "playing " + chosen.toString(Qt::ISODate);
    // Whether the log shows playing from the chosen moment, and then a later moment reached.
    const auto followed = [&] {
        const int from = log.lines.lastIndexOf(fromChosen);
        for (int i = from + 1; from >= 0 && i < log.lines.size(); ++i) {
            const QStringList words = log.lines.at(i).split(' ');
            if (words.at(0) == "playing" && QDateTime::fromString(words.at(1), Qt::ISODate) > chosen)
                return true;
        }
        return false;
    };
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        player.seek(chosen);
        player.play();
        EXPECT_TRUE(zelttest::spinUntil(followed, 20000)) << log.lines.join(", ").toStdString();
        EXPECT_EQ(player.state(), PlayerState::PLAYING);
        player.stop();
        ASSERT_TRUE(zelttest::spinUntil([&] { return player.state() == PlayerState::STOPPED; }, 20000));
        log.take();
    }
}

/// The site's fake archive replays as a recorder does: its recorded segments leave out the gaps, a
/// Play from inside a gap plays from the first frame after it (40 ms after the second), and a Play
/// past the end plays at the end and stops there; the adapter shows each moment the server pushed.
class PlayerApiAdapterRecorder : public zelttest::ArchiveServerFixture
{
protected:
    void SetUp() override
    {
        options.begin = QDateTime(QDate(2024, 3, 1), QTime(8, 0), Qt::UTC);
        options.recorded = std::chrono::seconds(3600);
        options.gaps = {{options.begin.addSecs(600), options.begin.addSecs(900)}};
        options.frameOffset = std::chrono::milliseconds(40);
        zelttest::ArchiveServerFixture::SetUp();
    }
};

TEST_F(PlayerApiAdapterRecorder, PlaysWhereTheRecordingLetsIt)
{
    connectAndLogIn();
    const QDateTime begin = options.begin;
    QJsonObject segments;
    static_cast<const zelt::rest::Client&>(*client).put("provider/find_segments",
                QJsonObject {{"begin", begin.toString(Qt::ISODate)},
                             {"end", begin.addSecs(7200).toString(Qt::ISODate)},
                             {"device_id", "device-0"}},
                [&](const QJsonObject& reply) { segments = reply; });
    ASSERT_TRUE(zelttest::spinUntil([&] { return !segments.isEmpty(); }, 20000));
    QStringList stretches;
    for (const QJsonValue& segment : segments.value("segments").toArray()) {
        if (segment.toObject().value("type").toInt() == 1)
            stretches << segment.toObject().value("begin").toString() + " " + segment.toObject().value("end").toString();
    }
    EXPECT_EQ(stretches, (QStringList {"2024-03-01T08:00:00Z 2024-03-01T08:10:00Z",
                                       "2024-03-01T08:15:00Z 2024-03-01T09:00:00Z"}));

    client::PlayerApiAdapter adapter(client.get());
    core::Player& player = adapter;
    PlayerLog log(player);
    player.seek(begin.addSecs(700));
    player.play();
    ASSERT_TRUE(zelttest::spinUntil([&] { return log.lines.contains("playing 2024-03-01T08:15:00.040Z"); }, 20000))
        << log.lines.join(", ").toStdString();
    EXPECT_EQ(archive->landing(begin.addSecs(700)), begin.addSecs(900).addMSecs(40));
    player.stop();
    ASSERT_TRUE(zelttest::spinUntil([&] { return log.lines.filter("stopped 2024-03-01T08:15").size() == 1; }, 20000))
        << log.lines.join(", ").toStdString();
    log.take();
    player.seek(begin.addSecs(5000));
    player.play();
    ASSERT_TRUE(zelttest::spinUntil([&] { return log.lines.contains("stopped 2024-03-01T09:00:00Z"); }, 20000))
        << log.lines.join(", ").toStdString();
    EXPECT_TRUE(log.lines.contains("playing 2024-03-01T09:00:00Z")) << log.lines.join(", ").toStdString();
    EXPECT_EQ(player.state(), PlayerState::STOPPED);
    EXPECT_EQ(archive->playerState(), "STOPPED");
}

} // namespace
