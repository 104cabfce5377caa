#include "LogCapture.h"
#include "PeerServices.h"
#include "QtMessageCapture.h"

#include <core/devices/FixedUnitInfoManager.h>
#include <frontend/ManualModeWatcher.h>
#include <frontend/cameras/CamerasHelper.h>
#include <frontend/targets/TargetSelectionQml.h>
#include <frontend/tracks/BaseTrackObjectsProviderImpl.h>
#include <frontend/tracks/TracksModel.h>

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace zelttest {

using appkit::logger::SeverityLevel;

class SelectionTrackStore : public oculon::BaseTrackObjectsProviderImpl
{
public:
    using BaseTrackObjectsProviderImpl::BaseTrackObjectsProviderImpl;
    using BaseTrackObjectsProviderImpl::processTracks;
    using BaseTrackObjectsProviderImpl::track;
};

namespace {

orvexcore::Track track(int source, const QString& device)
{
    orvexcore::Track result;
    result.id = {source, QStringLiteral("u%1").arg(source), QStringLiteral("r1"), device};
    result.points.append(orvexcore::TrackPoint());
    return result;
}

/// What the one registered provider hands to the singleton of the engine under test.
struct Handed
{
    oculon::TrackObjectsProvider* store = nullptr;
    oculon::ManualModeWatcher* watcher = nullptr;
    oculon::CamerasHelper* cameras = nullptr;
};
Handed handed;

void registerSelection()
{
    static const bool registered = [] {
        qmlRegisterSingletonType<oculon::TargetSelectionQml>(
            "Oculon.Types", 1, 0, "TargetSelection", [](QQmlEngine* engine, QJSEngine*) -> QObject* {
                return new oculon::TargetSelectionQml(handed.store, handed.watcher, handed.cameras, engine);
            });
        return true;
    }();
    (void)registered;
}

// One clickable object per row of the tracks model, as the map's delegates are.
const char* const clicksQml = R"(
import QtQml 2.15
import Oculon.Types 1.0

Instantiator {
    model: tracks
    delegate: QtObject {
        function click(force) { TargetSelection.selectTarget(uid, force) }
        function clickPlain() { TargetSelection.selectTarget(uid) }
    }
    function manual(on) { TargetSelection.manualMode = on }
    function isManual() { return TargetSelection.manualMode }
}
)";

} // namespace

class TargetSelectionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(peers.ready());
        handed = {&store, watcher, &cameras};
        registerSelection();
        engine.rootContext()->setContextProperty("tracks", &model);
        store.processTracks(peers.ids[0], {track(1, peers.ids[0]), track(2, peers.ids[0])});
        QQmlComponent component(&engine);
        component.setData(clicksQml, QUrl("qrc:/SelectionTest.qml"));
        root.reset(component.create());
        ASSERT_TRUE(root) << component.errorString().toStdString();
    }

    void click(int row, bool force)
    {
        QObject* delegate = nullptr;
        QMetaObject::invokeMethod(root.get(), "objectAt", Q_RETURN_ARG(QObject*, delegate), Q_ARG(int, row));
        ASSERT_NE(delegate, nullptr);
        QMetaObject::invokeMethod(delegate, "click", Q_ARG(QVariant, force));
    }

    QList<QJsonObject> requests(const char* route) const
    {
        return peers.services[0]->requests(QString::fromLatin1(route));
    }

    QtMessageCapture qtMessages;
    PeerServices peers {1};
    orvexcore::FixedUnitInfoManager units;
    SelectionTrackStore store {&units, "Device"};
    oculon::TracksModel model {&store};
    QQmlEngine engine;
    oculon::ManualModeWatcher* watcher = new oculon::ManualModeWatcher(&engine);
    oculon::BackendClient backend {peers.registry.get()};
    oculon::CamerasHelper cameras {peers.dir.filePath("vizors.conf"), oculon::OculonConfig(), &backend,
                                   peers.registry.get(), nullptr};
    std::unique_ptr<QObject> root;
};

TEST_F(TargetSelectionTest, ClicksToggleTheSelectionAndAlwaysAskTheCamera)
{
    click(0, false);
    click(1, true);
    EXPECT_TRUE(store.track(0).selected);
    EXPECT_TRUE(store.track(1).selected) << "a second target leaves the first selected";
    click(0, false);
    EXPECT_FALSE(store.track(0).selected) << "a second click deselects";

    QObject* delegate = nullptr;
    QMetaObject::invokeMethod(root.get(), "objectAt", Q_RETURN_ARG(QObject*, delegate), Q_ARG(int, 0));
    QMetaObject::invokeMethod(delegate, "clickPlain");
    EXPECT_TRUE(store.track(0).selected);

    // An identity the store lacks still reaches the camera.
    auto* selection = engine.singletonInstance<oculon::TargetSelectionQml*>(
        qmlTypeId("Oculon.Types", 1, 0, "TargetSelection"));
    ASSERT_NE(selection, nullptr);
    QSignalSpy changes(&store, &oculon::TrackObjectsProvider::updated);
    selection->selectTarget(track(9, peers.ids[0]).id, true);
    EXPECT_EQ(changes.count(), 0);
    // A device without a camera adapter: nothing is sent.
    selection->selectTarget(track(3, "elsewhere").id);

    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return requests("camera/set_current_track").size() == 3 && requests("camera/set_forcing_track").size() == 2; },
        20000));
    QTest::qWait(200);
    // Each request travels on its own: the order of arrival may differ.
    auto ids = [this](const char* route) {
        std::vector<int> result;
        for (const QJsonObject& body : requests(route))
            result.push_back(body.value("id").toInt());
        std::sort(result.begin(), result.end());
        return result;
    };
    EXPECT_EQ(ids("camera/set_current_track"), (std::vector<int> {1, 1, 1}));
    EXPECT_EQ(ids("camera/set_forcing_track"), (std::vector<int> {2, 9}));
    EXPECT_EQ(qtMessages.count(QtWarningMsg, "SelectionTest.qml"), 0) << qtMessages.texts(QtWarningMsg).join("\n").toStdString();
}

TEST_F(TargetSelectionTest, ManualModeEndsWhenTheTimerRunsOut)
{
    auto* selection = engine.singletonInstance<oculon::TargetSelectionQml*>(
        qmlTypeId("Oculon.Types", 1, 0, "TargetSelection"));
    ASSERT_NE(selection, nullptr);
    QSignalSpy modes(selection, &oculon::TargetSelectionQml::manualModeChanged);
    QMetaObject::invokeMethod(root.get(), "manual", Q_ARG(QVariant, false));
    EXPECT_EQ(modes.count(), 0) << "the current value changes nothing";

    LogCapture log(SeverityLevel::Info);
    watcher->setTimeout(0);
    QMetaObject::invokeMethod(root.get(), "manual", Q_ARG(QVariant, true));
    ASSERT_EQ(modes.count(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return modes.count() == 2; }, 20000));
    EXPECT_FALSE(modes[1][0].toBool());
    QVariant manual;
    QMetaObject::invokeMethod(root.get(), "isManual", Q_RETURN_ARG(QVariant, manual));
    EXPECT_FALSE(manual.toBool());
    const std::string line = "Manual mode switched off due to user inactivity";
    EXPECT_EQ(log.messages(SeverityLevel::Info), std::vector<std::string> {line});

    // The timer stopped with the mode; an expiry while the mode is off is still logged.
    QTest::qWait(100);
    EXPECT_EQ(modes.count(), 2);
    emit watcher->expired();
    EXPECT_EQ(log.messages(SeverityLevel::Info), (std::vector<std::string> {line, line}));
    EXPECT_EQ(modes.count(), 2);
    EXPECT_EQ(qtMessages.count(QtWarningMsg, "SelectionTest.qml"), 0) << qtMessages.texts(QtWarningMsg).join("\n").toStdString();
}

} // namespace zelttest
