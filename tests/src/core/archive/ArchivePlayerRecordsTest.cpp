#include "../CoreTestSupport.h"
#include "JsonFailure.h"

#include "core/archive/Player.h"
#include "core/archive/PlayerState.h"
#include "core/archive/Video.h"

#include <QSignalSpy>

using namespace zelttest;
using orvex::archive::core::PlayerState;
using orvex::archive::core::PlayerStateQt;

TEST(ArchivePlayerState, NamesAndNumbers)
{
    const struct
    {
        PlayerState state;
        PlayerStateQt::Value value;
        const char* name;
        const char* display;
    } rows[] = {
        {PlayerState::STOPPED, PlayerStateQt::Value::STOPPED, "STOPPED", "Stopped"},
        {PlayerState::PAUSED, PlayerStateQt::Value::PAUSED, "PAUSED", "Paused"},
        {PlayerState::PLAYING, PlayerStateQt::Value::PLAYING, "PLAYING", "Playing"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(static_cast<int>(row.state), static_cast<int>(row.value));
        EXPECT_EQ(PlayerStateQt::toQString(row.value), row.name);
        EXPECT_EQ(PlayerStateQt::toDisplayString(row.value), row.display);
        EXPECT_EQ(PlayerStateQt::fromQString(QString::fromLatin1(row.name)), row.value);
    }
    for (int number : {3, -1}) {
        EXPECT_TRUE(PlayerStateQt::toQString(static_cast<PlayerStateQt::Value>(number)).isEmpty());
        EXPECT_EQ(PlayerStateQt::toDisplayString(static_cast<PlayerStateQt::Value>(number)), "Invalid value");
    }
    for (const char* text : {"Playing", "playing", "", "2"}) {
        SCOPED_TRACE(text);
        const auto error
            = expectThrow<exception::ConversionError>([&] { PlayerStateQt::fromQString(QString::fromLatin1(text)); });
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(errorItem<exception::StringValue>(*error), std::string(text));
    }
}

TEST(ArchivePlayerState, ReadUnderData)
{
    EXPECT_EQ(json::fromObject<PlayerStateQt::Value>(jsonObject(R"({"data": "PAUSED"})"), "data"),
              PlayerStateQt::Value::PAUSED);
    const struct
    {
        const char* text;
        JsonFailure failure;
    } bad[] = {
        {R"({"data": 1})", JsonFailure::UnexpectedType},
        {R"({"data": null})", JsonFailure::UnexpectedType},
        {R"({})", JsonFailure::MissingNode},
        {R"({"data": "paused"})", JsonFailure::ConversionError},
    };
    for (const auto& row : bad) {
        SCOPED_TRACE(row.text);
        expectJsonFailure([&] { json::fromObject<PlayerStateQt::Value>(jsonObject(row.text), "data"); }, row.failure,
                          "data");
    }
}

TEST(ArchivePlayerSignals, CarryTheirArguments)
{
    // The views connect by name: the holders' signals and parameter names are part of their contract.
    orvex::archive::core::PlayerSignals player;
    const QMetaObject& meta = *player.metaObject();
    for (const char* signal : {"stopped(QDateTime)", "paused(QDateTime)", "playing(QDateTime)"}) {
        SCOPED_TRACE(signal);
        const int index = meta.indexOfSignal(signal);
        ASSERT_GE(index, 0);
        EXPECT_EQ(meta.method(index).parameterNames(), QList<QByteArray> {"timestamp"});
    }
    EXPECT_LT(meta.indexOfSignal("stopped(QDateTime)"), meta.indexOfSignal("playing(QDateTime)"));

    QSignalSpy playing(&player, &orvex::archive::core::PlayerSignals::playing);
    const QDateTime at(QDate(2024, 3, 5), QTime(1, 2, 3), Qt::UTC);
    emit player.playing(at);
    ASSERT_EQ(playing.size(), 1);
    EXPECT_EQ(playing.at(0).at(0).toDateTime(), at);

    orvex::archive::core::VideoSignals video;
    QSignalSpy changed(&video, &orvex::archive::core::VideoSignals::playingChanged);
    emit video.playingChanged(true);
    ASSERT_EQ(changed.size(), 1);
    EXPECT_TRUE(changed.at(0).at(0).toBool());
}
