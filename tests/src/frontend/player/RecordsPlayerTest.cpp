#include "../devices/PanelService.h"
#include "LogCapture.h"
#include "LoopbackBlocks.h"

#include <frontend/player/RecordsPlayerController.h>
#include <frontend/player/RecordsPlayerModel.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

namespace zelttest {

using appkit::logger::SeverityLevel;
using RecordsPlayer::Commands;

/// The player interface of the device service client as a list of what was asked of it. Sources
/// requests keep their handlers until the test answers them.
class RecordingPlayerClient : public oculon::BackendPlayerClient
{
public:
    void sendPlayerCmd(const oculon::ID& id, int command) override
    {
        if (failWith)
            throw std::runtime_error(failWith);
        calls << QStringLiteral("cmd %1 %2").arg(id).arg(command);
    }
    void setPlayerSource(const oculon::ID& id, const QUrl& source) override
    {
        calls << QStringLiteral("source %1 %2").arg(id, source.toString());
    }
    void getPlayerSources(const oculon::ID& id, PlayerSourcesHandler handler) override
    {
        calls << QStringLiteral("sources %1").arg(id);
        handlers.push_back(std::move(handler));
    }
    void setPlayerRepeatEnabled(const oculon::ID& id, bool enabled) override
    {
        calls << QStringLiteral("repeat %1 %2").arg(id).arg(enabled);
    }

    QStringList calls;
    std::vector<PlayerSourcesHandler> handlers;
    const char* failWith = nullptr;
};

class RecordsPlayerTest : public ::testing::Test
{
protected:
    QString add(const QString& name)
    {
        orvexcore::Device device(name, Model::TQ_210, http::ConnectionSettings {"10.0.0.2", 80});
        const QString id = device.id();
        registry.insert(std::move(device));
        return id;
    }

    QTemporaryDir dir;
    orvexcore::DeviceManagerImpl registry {dir.filePath("devices.json")};
    RecordingPlayerClient client;
    RecordsPlayerModel model {&registry, nullptr};
    RecordsPlayerController controller {&client, &model, nullptr};
    QSignalSpy commands {&model, &RecordsPlayerModel::commandChanged};
    QSignalSpy repeats {&model, &RecordsPlayerModel::repeatEnabledChanged};
    QSignalSpy playing {&controller, &RecordsPlayerController::playing};
    QSignalSpy stopped {&controller, &RecordsPlayerController::stopped};
};

TEST_F(RecordsPlayerTest, EmptyModelAnswersNeutrally)
{
    EXPECT_TRUE(model.uid().isEmpty());
    EXPECT_EQ(model.command(), RecordsPlayer::DISABLE);
    EXPECT_FALSE(model.repeatEnabled());
    EXPECT_TRUE(model.isPlayerDirSet());
    EXPECT_FALSE(model.isPlayerEnabled("a"));
    model.setCommand(RecordsPlayer::PLAY);
    model.setRepeatEnabled(true);
    model.setIndex(0);
    EXPECT_EQ(commands.count() + repeats.count(), 0);

    controller.play();
    controller.pause();
    controller.stop();
    controller.enableRepeat(true);
    EXPECT_TRUE(client.calls.isEmpty());
    EXPECT_EQ(playing.count() + stopped.count(), 0);
}

TEST_F(RecordsPlayerTest, RowsAndTheCurrentRow)
{
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
    const QString a = add("A");
    EXPECT_TRUE(model.enablePlayer(a));
    EXPECT_FALSE(model.enablePlayer(a));
    EXPECT_TRUE(model.enablePlayer("B"));
    EXPECT_TRUE(model.enablePlayer("C"));
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.data(model.index(0, 0), Qt::DisplayRole), QVariant("A"));
    // B names no device of the registry.
    EXPECT_FALSE(model.data(model.index(1, 0), Qt::DisplayRole).isValid());
    EXPECT_FALSE(model.data(model.index(0, 0), Qt::UserRole).isValid());

    model.setIndex(1);
    EXPECT_EQ(model.uid(), "B");
    EXPECT_EQ(model.command(), RecordsPlayer::STOP);
    EXPECT_EQ(commands.count(), 1);
    EXPECT_EQ(repeats.count(), 1);
    model.setIndex(1);
    EXPECT_EQ(commands.count(), 2);
    model.setIndex(3);
    EXPECT_EQ(model.uid(), "B");
    model.setCommand(RecordsPlayer::PAUSE);
    model.setCommand(RecordsPlayer::PAUSE);
    EXPECT_EQ(commands.count(), 4);
    EXPECT_EQ(model.command("B"), RecordsPlayer::PAUSE);
    EXPECT_EQ(model.command("Z"), RecordsPlayer::DISABLE);

    // The current row stays on its device when a row before it goes, and goes with it.
    model.setIndex(2);
    model.disablePlayer(a);
    EXPECT_EQ(model.uid(), "C");
    model.disablePlayer("Z");
    EXPECT_EQ(model.rowCount(), 2);
    model.disablePlayer("C");
    EXPECT_TRUE(model.uid().isEmpty());
    EXPECT_EQ(model.command(), RecordsPlayer::DISABLE);
    const int signalled = commands.count();
    model.setIndex(-1);
    EXPECT_EQ(commands.count(), signalled);
}

TEST_F(RecordsPlayerTest, ControllerSendsOnlyWhatChangesThePlayer)
{
    controller.enable("A");
    controller.enable("A");
    EXPECT_EQ(client.calls, QStringList({"cmd A 0", "sources A"}));
    model.setIndex(0);
    client.calls.clear();

    controller.play();
    controller.play();
    controller.pause();
    controller.pause();
    controller.play();
    controller.stop();
    controller.stop();
    controller.pause();
    controller.enableRepeat(true);
    EXPECT_EQ(client.calls, QStringList({"cmd A 2", "cmd A 4", "cmd A 2", "cmd A 3", "repeat A 1"}));
    EXPECT_EQ(playing.count(), 2);
    EXPECT_EQ(stopped.count(), 1);
    EXPECT_TRUE(model.repeatEnabled());

    // Disabling stops a player that is not stopped; a device without a row gets both too.
    client.calls.clear();
    controller.play();
    controller.disable("A");
    controller.enable("B");
    controller.disable("B");
    controller.disable("Z");
    EXPECT_EQ(client.calls,
              QStringList({"cmd A 2", "cmd A 3", "cmd A 1", "cmd B 0", "sources B", "cmd B 1", "cmd Z 3", "cmd Z 1"}));
    EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(RecordsPlayerTest, SourcesAndTheSourceOfEachDevice)
{
    QSignalSpy updates(&controller, &RecordsPlayerController::sourcesUpdated);
    controller.enable("A");
    ASSERT_EQ(client.handlers.size(), 1u);
    const QList<QUrl> sources {QUrl("file:///1.rec"), QUrl("file:///2.rec"), QUrl("file:///3.rec")};
    client.handlers[0](sources);
    EXPECT_EQ(controller.sources(), sources);
    ASSERT_EQ(updates.count(), 1);
    EXPECT_EQ(updates[0][0].value<QList<QUrl>>(), sources);

    controller.setSource("A", "not a url %%");
    EXPECT_EQ(controller.currentSource("A"), "not a url %%");
    EXPECT_TRUE(controller.currentSource("B").isEmpty());

    // An answer after the controller is gone reaches nobody.
    controller.enable("B");
    ASSERT_EQ(client.handlers.size(), 2u);
    {
        RecordsPlayerController shortLived(&client, &model, nullptr);
        shortLived.enable("C");
    }
    client.handlers.back()({QUrl("file:///late.rec")});
    EXPECT_EQ(controller.sources(), sources);
}

TEST_F(RecordsPlayerTest, AFailingStepIsLoggedAndGoesNoFurther)
{
    controller.enable("A");
    model.setIndex(0);
    client.failWith = "boom";
    LogCapture log;
    controller.play();
    controller.disable("A");
    EXPECT_EQ(log.messages(SeverityLevel::Error),
              std::vector<std::string>({"Failed to send player command PLAY: boom", "Failed to disable player: boom"}));
    EXPECT_EQ(model.command(), RecordsPlayer::STOP);
    EXPECT_EQ(playing.count(), 0);
    EXPECT_TRUE(model.isPlayerEnabled("A"));
}

TEST_F(RecordsPlayerTest, RowsAndSourcesFollowARenamedDevice)
{
    const QString a = add("A");
    controller.enable(a);
    controller.setSource(a, "file:///a.rec");
    model.setIndex(0);
    registry.find(a)->setId("service-id");
    emit registry.idChanged(a, "service-id");
    EXPECT_TRUE(model.isPlayerEnabled("service-id"));
    EXPECT_FALSE(model.isPlayerEnabled(a));
    EXPECT_EQ(model.uid(), "service-id");
    EXPECT_EQ(model.data(model.index(0, 0), Qt::DisplayRole), QVariant("A"));
    EXPECT_EQ(controller.currentSource("service-id"), "file:///a.rec");
    EXPECT_TRUE(controller.currentSource(a).isEmpty());
}

TEST(RecordsPlayerServiceTest, CommandsReachTheDeviceService)
{
    PanelService service(loopback::devicePanels.address(2));
    service.device->start();
    QTemporaryDir dir;
    orvexcore::DeviceManagerImpl registry(dir.filePath("devices.json"));
    orvexcore::Device device("Radar", Model::TQ_210, service.device->httpSettings());
    const QString uid = device.id();
    registry.insert(std::move(device));
    orvexcore::Device& held = *registry.find(uid);
    held.setEnabled(true);
    held.connection().start();
    held.authentication().start();
    ASSERT_TRUE(waitFor([&] { return held.connection().isReadyForRequests(); }));

    oculon::BackendClient client(&registry);
    RecordsPlayerModel model(&registry, nullptr);
    RecordsPlayerController controller(&client, &model, nullptr);
    QSignalSpy updates(&controller, &RecordsPlayerController::sourcesUpdated);
    controller.enable(uid);
    model.setIndex(0);
    controller.play();
    controller.pause();
    controller.stop();
    controller.disable(uid);
    ASSERT_TRUE(
        waitFor([&] { return service.device->requests("radar/control_player").size() == 5 && updates.count() == 1; }));
    QList<int> sent;
    for (const QJsonObject& body : service.device->requests("radar/control_player"))
        sent << body.value("player_command").toInt(-1);
    // The client's pool may run requests side by side: which commands arrived is what counts.
    std::sort(sent.begin(), sent.end());
    EXPECT_EQ(sent, QList<int>({0, 1, 2, 3, 4}));
    EXPECT_EQ(controller.sources(), QList<QUrl>({QUrl("file:///a.rec"), QUrl("file:///b.rec")}));
}

} // namespace zelttest
