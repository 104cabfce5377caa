#include "ArchiveFakes.h"

#include <frontend/archive/sources/SourceManagerQml.h>
#include <frontend/archive/sources/SourceModel.h>

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QPointer>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace zelttest {

using orvex::archive::frontend::SourceManagerQml;
using orvex::archive::frontend::SourceModel;
using orvex::archive::frontend::SourceQml;

TEST(ArchiveSourcesTest, FacadeAddsRemovesAndWraps)
{
    FakeSourceManager manager;
    manager.insert("north", "North", "10.0.0.1");
    SourceManagerQml facade(&manager);
    ASSERT_NE(facade.source("north"), nullptr);
    EXPECT_EQ(facade.source("north")->id(), "north");
    EXPECT_EQ(facade.source("nowhere"), nullptr);

    facade.addSource("", "10.0.0.2", "operator", "pw");
    ASSERT_EQ(manager.addRequests.size(), 1u);
    const auto& request = manager.addRequests[0];
    EXPECT_EQ(request.host, "10.0.0.2");
    EXPECT_TRUE(request.credentials.controllerCredentials.login.isEmpty());
    EXPECT_TRUE(request.credentials.serviceCredentials.login.isEmpty());
    EXPECT_EQ(request.credentials.zydoServerCredentials.login, "operator");
    EXPECT_EQ(request.credentials.zydoServerCredentials.password, "pw");
    EXPECT_EQ(facade.source("south"), nullptr);
    manager.insert("south");
    ASSERT_NE(facade.source("south"), nullptr);

    // A removed source's wrapper goes with it.
    QPointer<SourceQml> wrapper = facade.source("north");
    facade.removeSource("north");
    EXPECT_EQ(facade.source("north"), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(wrapper.isNull());
    facade.removeSource("nowhere");
}

TEST(ArchiveSourcesTest, ChangeHostTellsANewDeviceId)
{
    FakeSourceManager manager;
    FakeSource* source = manager.insert("north");
    SourceManagerQml facade(&manager);
    SourceQml* wrapper = facade.source("north");
    QSignalSpy changed(wrapper, &SourceQml::deviceIdChanged);
    wrapper->changeHost("10.0.0.9", "op", "pw");
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(source->changes, (std::vector<std::string> {"10.0.0.9 op pw"}));
    source->nextDeviceId = "other-device";
    wrapper->changeHost("10.0.0.8", "op", "pw");
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].toString(), "other-device");
    EXPECT_EQ(wrapper->deviceId(), "other-device");
}

TEST(ArchiveSourcesTest, ModelRowsByIdUnderTheModelTester)
{
    FakeSourceManager manager;
    SourceModel model({});
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    FakeSource* north = manager.insert("north", "North", "10.0.0.1");
    FakeSource* south = manager.insert("south", "South", "10.0.0.2");
    model.addSource(north);
    model.addSource(south);
    model.addSource(north);
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.roleNames(),
              (QHash<int, QByteArray> {
                  {SourceModel::IdRole, "id"}, {SourceModel::NameRole, "name"}, {SourceModel::HostRole, "host"}}));
    const QModelIndex second = model.index(1, 0);
    EXPECT_EQ(model.data(second, SourceModel::NameRole).toString(), "South");
    EXPECT_EQ(model.data(second, SourceModel::HostRole).toString(), "10.0.0.2");
    EXPECT_FALSE(model.data(second, SourceModel::HostRole + 1).isValid());
    model.removeSource("north");
    EXPECT_EQ(model.data(model.index(0, 0), SourceModel::IdRole).toString(), "south");
    EXPECT_FALSE(model.data(second, SourceModel::IdRole).isValid());
    model.removeSource("nowhere");
    EXPECT_EQ(model.rowCount(), 1);
}

} // namespace zelttest
