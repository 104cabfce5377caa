#include "LogCapture.h"
#include "PeerServices.h"

#include <frontend/FilterHelper.h>
#include <frontend/FiltrationModel.h>
#include <frontend/backend/BackendClient.h>

#include <json/JsonComposer>
#include <json/JsonUtilities>

#include <QAbstractItemModelTester>
#include <QFile>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace zelttest {

using appkit::logger::SeverityLevel;
using orvexcore::ObjectClass;

namespace {

const QString route = QStringLiteral("device/setup_filtration");

QStringList rowNames(FiltrationModel& model)
{
    QStringList names;
    for (int i = 0; i < model.rowCount(); ++i)
        names << model.data(model.index(i), FiltrationModel::NameRole).toString();
    return names;
}

} // namespace

TEST(FilterHelper, EveryEditReachesEveryDeviceWithTheSameBody)
{
    PeerServices peers(2);
    ASSERT_TRUE(peers.ready());
    oculon::BackendClient client(peers.registry.get());
    const QString cache = peers.dir.filePath("orvex-oculon_filtration.json");
    {
        FilterHelper helper(&client, cache);
        helper.setup(helper.settings());
        FilterHelper::Settings other = helper.settings();
        other.minMeasuresCount = 3;
        helper.setup(other);
        EXPECT_EQ(helper.minMeasuresCount(), 3) << "setup replaces without sending";

        helper.setMinMeasuresCount(3);
        EXPECT_FALSE(helper.checkStartPosition(7));
        helper.setCheckCurrentPosition(7, true);
        EXPECT_FALSE(helper.checkStartPosition(7));
        EXPECT_TRUE(helper.checkCurrentPosition(7));
        std::unique_ptr<QObject> model(helper.model());
        auto* filtration = qobject_cast<FiltrationModel*>(model.get());
        ASSERT_NE(filtration, nullptr);
        filtration->setData(filtration->index(1), false, FiltrationModel::CheckedRole);
        helper.submit(filtration);

        const int sends = 3;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return peers.services[0]->requests(route).size() == sends
                    && peers.services[1]->requests(route).size() == sends;
            },
            20000));
        // Each send travels on its own request: the order of arrival may differ.
        auto bodies = [&](int service) {
            std::vector<std::string> texts;
            for (const QJsonObject& body : peers.services[static_cast<std::size_t>(service)]->requests(route))
                texts.push_back(QJsonDocument(body).toJson().toStdString());
            std::sort(texts.begin(), texts.end());
            return texts;
        };
        const std::vector<std::string> first = bodies(0);
        EXPECT_EQ(first, bodies(1));
        const std::string final
            = QJsonDocument(QJsonObject {{"filtration", json::toValue(helper.settings())}}).toJson().toStdString();
        EXPECT_EQ(std::count(first.begin(), first.end(), final), 1);
        EXPECT_FALSE(helper.settings().filtration.at(ObjectClass::CAR));
        for (const QJsonObject& body : peers.services[0]->requests(route))
            EXPECT_EQ(body["filtration"].toObject()["min_measures_count"].toInt(), 3)
                << "an unchanged count is sent too";
    }
    // The exit write keeps the last settings.
    FilterHelper::Settings saved = json::fromValue<FilterHelper::Settings>(json::fromFile(cache));
    EXPECT_EQ(saved.minMeasuresCount, 3);
    EXPECT_FALSE(saved.filtration.at(ObjectClass::CAR));
    EXPECT_TRUE(saved.zoneFiltration.at(7).checkCurrentPosition);
    QTest::qWait(200);
    EXPECT_EQ(peers.services[0]->requests(route).size(), 3) << "nothing is sent at construction or exit";
}

class FilterHelperCacheTest : public ::testing::Test
{
protected:
    void writeCache(const QByteArray& text)
    {
        QFile file(cache);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }
    QByteArray read(const QString& name) const
    {
        QFile file(name);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }

    PeerServices peers {0};
    oculon::BackendClient client {peers.registry.get()};
    QString cache = peers.dir.filePath("orvex-oculon_filtration.json");
};

TEST_F(FilterHelperCacheTest, NoCacheGivesEverySevenClassesSwitchedOn)
{
    LogCapture log(SeverityLevel::Warning);
    FilterHelper helper(&client, cache);
    EXPECT_TRUE(log.contains("Unable to load filtration cache '" + cache.toStdString() + "': "));
    std::unique_ptr<QObject> model(helper.model());
    auto* filtration = qobject_cast<FiltrationModel*>(model.get());
    EXPECT_EQ(rowNames(*filtration),
              (QStringList {"Drone", "Car", "Truck", "Human", "Tree", "False alarm", "Undefined"}));
    for (int i = 0; i < filtration->rowCount(); ++i)
        EXPECT_TRUE(filtration->data(filtration->index(i), FiltrationModel::CheckedRole).toBool());
    EXPECT_EQ(helper.minMeasuresCount(), 0);
    EXPECT_FALSE(QFile::exists(cache + ".bad"));
}

TEST_F(FilterHelperCacheTest, CacheFixtureLoadsWhole)
{
    writeCache(R"({"filtration": {"drone": true, "car": false}, "zone_filtration":
                   [{"first": 4, "second": {"check_start_position": true, "check_current_position": false}}],
                   "min_measures_count": 5})");
    FilterHelper helper(&client, cache);
    std::unique_ptr<QObject> model(helper.model());
    auto* filtration = qobject_cast<FiltrationModel*>(model.get());
    EXPECT_EQ(rowNames(*filtration), (QStringList {"Drone", "Car"}));
    EXPECT_FALSE(filtration->data(filtration->index(1), FiltrationModel::CheckedRole).toBool());
    EXPECT_EQ(helper.minMeasuresCount(), 5);
    EXPECT_TRUE(helper.checkStartPosition(4));
    EXPECT_FALSE(helper.checkCurrentPosition(4));
}

TEST_F(FilterHelperCacheTest, BrokenCacheIsKeptAsideBeforeTheExitWrite)
{
    const std::vector<QByteArray> broken {
        "{ not json",
        R"({"filtration": {"dragon": true}, "zone_filtration": [], "min_measures_count": 1})",
        R"({"filtration": {"drone": true}, "zone_filtration": []})",
    };
    for (const QByteArray& text : broken) {
        QFile::remove(cache + ".bad");
        writeCache(text);
        {
            LogCapture log(SeverityLevel::Warning);
            FilterHelper helper(&client, cache);
            EXPECT_EQ(helper.settings().filtration.size(), 7u) << text.toStdString();
            EXPECT_TRUE(log.contains("Unable to load filtration cache '")) << text.toStdString();
        }
        EXPECT_EQ(read(cache + ".bad"), text);
        EXPECT_EQ(json::fromValue<FilterHelper::Settings>(json::fromFile(cache)).filtration.size(), 7u);
    }
}

TEST_F(FilterHelperCacheTest, ModelsAreSnapshotsAndForeignObjectsAreRefused)
{
    FilterHelper helper(&client, cache);
    std::unique_ptr<QObject> first(helper.model());
    std::unique_ptr<QObject> second(helper.model());
    ASSERT_NE(first.get(), second.get());
    auto* model = qobject_cast<FiltrationModel*>(first.get());
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy changes(model, &QAbstractItemModel::dataChanged);
    EXPECT_TRUE(model->setData(model->index(0), false, FiltrationModel::CheckedRole));
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes[0][0].toModelIndex().row(), 0);
    EXPECT_FALSE(model->setData(model->index(0), true, FiltrationModel::NameRole));
    EXPECT_FALSE(model->setData(model->index(7), true, FiltrationModel::CheckedRole));
    EXPECT_FALSE(model->data(model->index(7), FiltrationModel::CheckedRole).isValid());
    EXPECT_TRUE(qobject_cast<FiltrationModel*>(second.get())->checks().at(ObjectClass::DRONE));
    EXPECT_TRUE(helper.settings().filtration.at(ObjectClass::DRONE));

    QSignalSpy resets(model, &QAbstractItemModel::modelReset);
    model->setChecks(model->checks());
    EXPECT_EQ(resets.count(), 0);
    model->setChecks({{ObjectClass::CAR, true}});
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(model->rowCount(), 1);

    LogCapture log(SeverityLevel::Warning);
    const FilterHelper::Settings before = helper.settings();
    QObject stranger;
    helper.submit(&stranger);
    helper.submit(nullptr);
    EXPECT_EQ(helper.settings(), before);
    EXPECT_EQ(log.messages().size(), 2u);
}

} // namespace zelttest
