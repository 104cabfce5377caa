#include "LogCapture.h"
#include "QtMessageCapture.h"

#include <core/devices/FixedUnitInfoManager.h>
#include <frontend/devices/DeviceModel.h>
#include <frontend/devices/DeviceUnitInfoModel.h>
#include <frontend/devices/FastActionsHelper.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zelttest {

using appkit::logger::SeverityLevel;
using orvexcore::DeviceUnitInfo;
using orvexcore::DeviceUnitType;

namespace {

/// Which structural signals a model sent, as words, in order.
class StructureRecorder
{
public:
    explicit StructureRecorder(QAbstractItemModel& model)
    {
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, [this](const QModelIndex&, int first, int last) {
            log << QStringLiteral("inserted %1 %2").arg(first).arg(last);
        });
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved, [this] { log << "removed"; });
        QObject::connect(&model, &QAbstractItemModel::modelReset, [this] { log << "reset"; });
        QObject::connect(&model, &QAbstractItemModel::dataChanged,
                         [this](const QModelIndex& from, const QModelIndex& to) {
                             log << QStringLiteral("changed %1 %2").arg(from.row()).arg(to.row());
                         });
    }

    QStringList log;
};

} // namespace

class DeviceModelTest : public ::testing::Test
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
    QtMessageCapture warnings;
};

TEST_F(DeviceModelTest, FollowsTheRegistry)
{
    const QString first = add("First");
    const QString second = add("Second");
    DeviceModel model(&registry, nullptr);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
    StructureRecorder recorder(model);

    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.roleNames(), (QHash<int, QByteArray> {{257, "uid"}, {258, "name"}}));
    EXPECT_EQ(model.data(model.index(1, 0), DeviceModel::UidRole), QVariant(second));
    EXPECT_EQ(model.data(model.index(1, 0), DeviceModel::NameRole), QVariant("Second"));
    EXPECT_FALSE(model.data(model.index(1, 0), Qt::DisplayRole).isValid());
    EXPECT_FALSE(model.data(QModelIndex(), DeviceModel::UidRole).isValid());

    const QString third = add("Third");
    EXPECT_EQ(recorder.log, QStringList({"inserted 2 2"}));
    EXPECT_EQ(model.deviceIndexByUid(third), 2);
    EXPECT_EQ(model.deviceIndexByUid("nobody"), -1);

    recorder.log.clear();
    registry.remove(first);
    EXPECT_EQ(recorder.log, QStringList({"reset"}));
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.data(model.index(0, 0), DeviceModel::UidRole), QVariant(second));
    EXPECT_EQ(model.data(model.index(1, 0), DeviceModel::UidRole), QVariant(third));

    // A device that took its service's id keeps its row, which shows the new uid.
    recorder.log.clear();
    registry.find(third)->setId("service-id");
    emit registry.idChanged(third, "service-id");
    EXPECT_EQ(recorder.log, QStringList({"changed 1 1"}));
    EXPECT_EQ(model.data(model.index(1, 0), DeviceModel::UidRole), QVariant("service-id"));
    EXPECT_TRUE(warnings.texts(QtWarningMsg).isEmpty()) << warnings.texts(QtWarningMsg).join("\n").toStdString();
}

TEST_F(DeviceModelTest, MakesANewRadarAdapterPerCall)
{
    add("First");
    DeviceModel model(&registry, nullptr);
    LogCapture log;
    EXPECT_EQ(model.makeRadarAdapter(-1), nullptr);
    EXPECT_EQ(model.makeRadarAdapter(1), nullptr);
    EXPECT_EQ(log.messages(SeverityLevel::Error),
              std::vector<std::string>({"Failed to create radar adapter: invalid index -1",
                                        "Failed to create radar adapter: invalid index 1"}));
    ASSERT_EQ(log.records().size(), 2u);
    EXPECT_EQ(log.records()[0].function, "logAdapterError");

    std::unique_ptr<oculon::RadarQml> one(model.makeRadarAdapter(0));
    std::unique_ptr<oculon::RadarQml> two(model.makeRadarAdapter(0));
    ASSERT_TRUE(one && two);
    EXPECT_NE(one.get(), two.get());
    EXPECT_EQ(one->parent(), nullptr);
    EXPECT_NE(one->connection(), nullptr);
}

TEST(DeviceUnitInfoModelTest, BothModelsResetOnEveryAnnouncement)
{
    QtMessageCapture warnings;
    orvexcore::FixedUnitInfoManager units;
    const DeviceUnitInfo radar {DeviceUnitType::RADAR, "TQ-210", "r1"};
    const DeviceUnitInfo camera {DeviceUnitType::CAMERA, "", "c1"};
    const DeviceUnitInfo combiner {DeviceUnitType::COMBINER, "Mix", "m1"};
    units.setInfos({radar, camera});

    DeviceUnitInfoModel live(&units, nullptr);
    DeviceUnitInfoModel archive(&units, nullptr);
    QAbstractItemModelTester liveTester(&live, QAbstractItemModelTester::FailureReportingMode::Warning);
    QAbstractItemModelTester archiveTester(&archive, QAbstractItemModelTester::FailureReportingMode::Warning);
    StructureRecorder liveLog(live);
    StructureRecorder archiveLog(archive);

    // The rows wait for an announcement; the questions go to the provider at once.
    EXPECT_EQ(live.rowCount(), 0);
    EXPECT_EQ(live.typeById("c1"), DeviceUnitType::CAMERA);
    EXPECT_EQ(live.typeById("none"), DeviceUnitType::UNDEFINED);
    EXPECT_EQ(live.description("c1"), "Camera ()");
    EXPECT_EQ(live.description("r1"), "Radar (TQ-210)");
    EXPECT_TRUE(live.description("none").isNull());

    units.setInfos({radar, combiner});
    units.setInfos({radar, combiner});
    EXPECT_EQ(liveLog.log, QStringList({"reset", "reset"}));
    EXPECT_EQ(archiveLog.log, QStringList({"reset", "reset"}));
    for (DeviceUnitInfoModel* model : {&live, &archive}) {
        ASSERT_EQ(model->rowCount(), 2);
        EXPECT_EQ(model->data(model->index(1, 0), DeviceUnitInfoModel::TypeRole), QVariant(2));
        EXPECT_EQ(model->data(model->index(1, 0), DeviceUnitInfoModel::ModelRole), QVariant("Mix"));
        EXPECT_EQ(model->data(model->index(1, 0), DeviceUnitInfoModel::IdRole), QVariant("m1"));
        EXPECT_FALSE(model->data(model->index(1, 0), Qt::DisplayRole).isValid());
    }
    EXPECT_EQ(live.roleNames(), (QHash<int, QByteArray> {{257, "type"}, {258, "model"}, {259, "id"}}));
    EXPECT_TRUE(warnings.texts(QtWarningMsg).isEmpty()) << warnings.texts(QtWarningMsg).join("\n").toStdString();
}

TEST(FastActionsHelperTest, ReadsAndWritesItsOwnMapInPlace)
{
    std::map<QString, bool> mainMap;
    std::map<QString, bool> archiveMap;
    FastActionsHelper main(&mainMap, nullptr);
    FastActionsHelper archive(&archiveMap, nullptr);
    QSignalSpy changes(&main, &FastActionsHelper::changed);

    EXPECT_FALSE(main.actionVisible("filter.car"));
    EXPECT_TRUE(mainMap.empty());

    main.setActionVisible("filter.car", true);
    main.setActionVisible("filter.car", true);
    EXPECT_EQ(changes.count(), 2);
    EXPECT_EQ(mainMap, (std::map<QString, bool> {{"filter.car", true}}));
    EXPECT_TRUE(main.actionVisible("filter.car"));
    EXPECT_FALSE(archive.actionVisible("filter.car"));

    main.setActionVisible("filter.car", false);
    EXPECT_EQ(mainMap, (std::map<QString, bool> {{"filter.car", false}}));
    EXPECT_FALSE(main.actionVisible("filter.car"));
    EXPECT_TRUE(archiveMap.empty());
}

} // namespace zelttest
