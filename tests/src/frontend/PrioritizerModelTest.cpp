// The prioritizer weight list and its list model over a real logical zone types model.
#include "zones/ModelRecorder.h"

#include <core/devices/DeviceManager.h>
#include <core/zones/GeoZoneStorage.h>
#include <frontend/PrioritizerList.h>
#include <frontend/PrioritizerModel.h>
#include <frontend/backend/BackendClient.h>
#include <frontend/zones/GeoZoneHelper.h>
#include <frontend/zones/LogicalZoneTypesModel.h>

#include <QAbstractItemModelTester>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zelttest {

using Events = std::vector<std::string>;

namespace {

orvexcore::PrioritySettings settings(orvexcore::PrioritySettings::Weights zones,
                                     orvexcore::PrioritySettings::Weights classes,
                                     orvexcore::PrioritySettings::Weights radarData)
{
    orvexcore::PrioritySettings result;
    result.zoneWeights = std::move(zones);
    result.classWeights = std::move(classes);
    result.radarDataWeights = std::move(radarData);
    return result;
}

/// "category/name=value" of every row of the list.
QStringList rows(const PrioritizerList& list)
{
    QStringList texts;
    for (int row = 0; row < list.size(); ++row)
        texts << list.categoryAt(row) + '/' + list.weightAt(row).name + '=' + QString::number(list.weightAt(row).value);
    return texts;
}

} // namespace

TEST(PrioritizerList, CategoriesKeepTheirPlaceAndRowsFollowThem)
{
    PrioritizerList list;
    list.setSettings(orvexcore::PrioritySettings());
    EXPECT_EQ(list.size(), 0);
    EXPECT_EQ(list.weightAt(0).name, QString());
    EXPECT_EQ(list.weightAt(0).value, 0.0F);
    EXPECT_EQ(list.categoryAt(0), QString());
    list.removeAt(0);
    EXPECT_EQ(list.weightIdx("zones", "car"), std::make_tuple(-1, false)) << "an empty first category";

    list.setSettings(settings({{"12", 1.0}, {"3", 2.0}, {"default", 3.0}}, {{"car", 0.1}}, {{"minMeasuresCount", 4}}));
    EXPECT_EQ(rows(list), (QStringList {"zones/12=1", "zones/3=2", "zones/default=3", "class/car=0.1",
                                        "radarData/minMeasuresCount=4"}))
        << "code unit order, not numeric";

    // Emptying the class category keeps it between zones and radar data.
    list.removeAt(3);
    EXPECT_EQ(list.weightIdx("class", "car"), std::make_tuple(2, false)) << "the row before the empty category";
    EXPECT_EQ(list.weightIdx("radarData", "minMeasuresCount"), std::make_tuple(3, true));
    EXPECT_EQ(list.weightIdx("other", "x"), std::make_tuple(-1, false));
    EXPECT_TRUE(list.insertWeight("class", "drone", 2.0F));
    EXPECT_EQ(list.categoryAt(3), "class");
    EXPECT_EQ(list.categoryAt(4), "radarData");

    EXPECT_FALSE(list.insertWeight("class", "drone", 9.0F));
    EXPECT_EQ(list.weightAt(3).value, 2.0F) << "an existing weight keeps its value";
    EXPECT_TRUE(list.insertWeight("other", "x", 1.0F));
    EXPECT_EQ(list.categoryAt(list.size() - 1), "other") << "a new category goes last";
    list[0].value = 5.5F;
    list.removeAt(-1);
    list.removeAt(list.size());
    EXPECT_EQ(list.size(), 6);

    const orvexcore::PrioritySettings back = list.settings();
    EXPECT_EQ(back, settings({{"12", 5.5}, {"3", 2.0}, {"default", 3.0}}, {{"drone", 2.0}}, {{"minMeasuresCount", 4}}))
        << "other categories are not written";
}

TEST(PrioritizerList, ValuesAreNarrowedToSinglePrecision)
{
    PrioritizerList list;
    const auto original = settings({{"default", 0.1}}, {{"car", 1e-40}}, {{"minMeasuresCount", 123456789.0}});
    list.setSettings(original);
    const orvexcore::PrioritySettings back = list.settings();
    for (const auto& [name, value] : {std::pair {QString("default"), back.zoneWeights.at("default")},
                                      std::pair {QString("car"), back.classWeights.at("car")}}) {
        EXPECT_EQ(value, static_cast<double>(static_cast<float>(name == "car" ? 1e-40 : 0.1))) << name.toStdString();
    }
    EXPECT_EQ(back.radarDataWeights.at("minMeasuresCount"), 123456792.0);
    EXPECT_NE(back, original);
}

class PrioritizerModelTest : public ::testing::Test
{
protected:
    PrioritizerModelTest()
    {
        types->appendType(QVariantMap {{"name", "fence"}, {"color", "red"}});
        types->appendType(QVariantMap {{"name", "wall"}, {"color", "blue"}});
    }

    QStringList column(const PrioritizerModel& model, int role) const
    {
        QStringList texts;
        for (int row = 0; row < model.rowCount(); ++row)
            texts << model.data(model.index(row), role).toString();
        return texts;
    }

    QTemporaryDir dir;
    orvexcore::DeviceManagerImpl registry {dir.filePath("devices.json")};
    oculon::BackendClient client {&registry};
    oculon::LogicalZoneStorage storage {dir.filePath("logical.json")};
    LogicalZonesHelper zonesHelper {&storage, &client};
    LogicalZoneTypesModel* types = qobject_cast<LogicalZoneTypesModel*>(zonesHelper.typesModel());
};

TEST_F(PrioritizerModelTest, ANewModelHasItsThreeConstantRows)
{
    PrioritizerModel model(types);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(column(model, PrioritizerModel::CategoryRole), (QStringList {"class", "radarData", "zones"}));
    EXPECT_EQ(column(model, PrioritizerModel::NameRole), (QStringList {"Default", "Min measurement count", "Default"}));
    EXPECT_EQ(column(model, PrioritizerModel::ValueRole), (QStringList {"0", "0", "0"}));
    EXPECT_EQ(column(model, PrioritizerModel::ConstantRole), (QStringList {"true", "true", "true"}));
    EXPECT_EQ(model.data(model.index(0), PrioritizerModel::ValueRole).userType(), QMetaType::Float);
    EXPECT_FALSE(model.data(model.index(3), PrioritizerModel::NameRole).isValid());
    EXPECT_FALSE(model.data(model.index(0), Qt::DisplayRole).isValid());
    EXPECT_EQ(model.roleNames(), (QHash<int, QByteArray> {{257, "name"}, {258, "value"}, {259, "category"},
                                                          {260, "constable"}}));

    EXPECT_FALSE(model.isExtendable("radarData"));
    EXPECT_TRUE(model.isExtendable("zones"));
    EXPECT_TRUE(model.isExtendable("class"));
    EXPECT_TRUE(model.isExtendable("unknown"));
    EXPECT_TRUE(model.weightsNameInCat("radarData").toList().isEmpty());
    const QVariantList classes = model.weightsNameInCat("class").toList();
    ASSERT_EQ(classes.size(), 6);
    EXPECT_EQ(classes[0].toMap(), (QVariantMap {{"uid", "drone"}, {"text", "Drone"}}));
    EXPECT_EQ(classes[5].toMap()["uid"], "false_alarm");
    const QVariantList zones = model.weightsNameInCat("zones").toList();
    ASSERT_EQ(zones.size(), 2);
    EXPECT_EQ(zones[1].toMap(), (QVariantMap {{"uid", 1}, {"text", "wall"}}));
}

TEST_F(PrioritizerModelTest, AddingAndRemovingAnnounceTheirRows)
{
    PrioritizerModel model(types);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ModelRecorder recorder(model);

    model.addWeight("class", "car", 0.0F);
    EXPECT_EQ(recorder.take(), (Events {"inserted 1 1"}));
    EXPECT_EQ(column(model, PrioritizerModel::NameRole),
              (QStringList {"Default", "Car", "Min measurement count", "Default"}));
    EXPECT_EQ(column(model, PrioritizerModel::ConstantRole), (QStringList {"true", "false", "true", "true"}));

    // Refused: radar data, empty keys, a name already there (its value stays).
    model.addWeight("radarData", "other", 1.0F);
    model.addWeight("", "car", 1.0F);
    model.addWeight("class", "", 1.0F);
    model.addWeight("class", "car", 7.0F);
    EXPECT_TRUE(recorder.take().empty());
    EXPECT_EQ(model.data(model.index(1), PrioritizerModel::ValueRole).toFloat(), 0.0F);

    model.addWeight("zones", "1", 0.5F);
    EXPECT_EQ(recorder.take(), (Events {"inserted 4 4"}));
    EXPECT_EQ(model.data(model.index(4), PrioritizerModel::NameRole).toString(), "wall");
    model.addWeight("custom", "x", 1.0F);
    EXPECT_EQ(recorder.take(), (Events {"inserted 5 5"}));
    EXPECT_EQ(model.data(model.index(5), PrioritizerModel::NameRole).toString(), "x");

    types->removeType(1);
    EXPECT_FALSE(model.data(model.index(4), PrioritizerModel::NameRole).isValid()) << "a zone type that is gone";

    EXPECT_TRUE(model.setData(model.index(0), "2.5", PrioritizerModel::ValueRole));
    EXPECT_EQ(recorder.take(), (Events {"changed 0 0"}));
    EXPECT_EQ(model.data(model.index(0), PrioritizerModel::ValueRole).toFloat(), 2.5F);
    EXPECT_FALSE(model.setData(model.index(0), "3", PrioritizerModel::NameRole));
    EXPECT_TRUE(model.setData(model.index(0), "abc", PrioritizerModel::ValueRole));
    EXPECT_EQ(model.data(model.index(0), PrioritizerModel::ValueRole).toFloat(), 0.0F);
    recorder.take();

    model.removeWeight(model.rowCount());
    model.removeWeight(-1);
    EXPECT_TRUE(recorder.take().empty());
    model.removeWeight(1);
    EXPECT_EQ(recorder.take(), (Events {"removed 1 1"}));
    EXPECT_EQ(model.settings().classWeights, (orvexcore::PrioritySettings::Weights {{"default", 0.0}}));
}

TEST_F(PrioritizerModelTest, SettingsReplaceTheRowsInTheirOwnOrder)
{
    PrioritizerModel model(types);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ModelRecorder recorder(model);
    const auto weights = settings({{"0", 1.0}, {"9", 2.0}}, {{"default", 0.5}, {"spaceship", 3.0}, {"tree", 1.0}},
                                  {{"minMeasuresCount", 2.0}});
    model.setSettings(weights);
    EXPECT_EQ(recorder.take(), (Events {"reset"}));
    EXPECT_EQ(column(model, PrioritizerModel::CategoryRole),
              (QStringList {"zones", "zones", "class", "class", "class", "radarData"}));
    EXPECT_EQ(column(model, PrioritizerModel::NameRole),
              (QStringList {"fence", "", "Default", "spaceship", "Tree", "Min measurement count"}))
        << "no \"default\" zone row is added back; a name that is no class key is shown as it is";
    EXPECT_EQ(model.settings(), weights);

    // The zone section has no rows: a new zone weight goes first.
    model.setSettings(settings({}, {{"car", 1.0}}, {}));
    recorder.take();
    model.addWeight("zones", "0", 1.0F);
    EXPECT_EQ(recorder.take(), (Events {"inserted 0 0"}));
    model.addWeight("radarData", "minMeasuresCount", 1.0F);
    EXPECT_TRUE(recorder.take().empty());
}

} // namespace zelttest
