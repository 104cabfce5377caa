// The prioritizer helper over the real device service client, two fake device services and the
// real logical zones helper.
#include "FileActionResults.h"
#include "LogCapture.h"
#include "TestSupport.h"
#include "targets/PeerServices.h"

#include <core/zones/GeoZoneStorage.h>
#include <frontend/PrioritizerHelper.h>
#include <frontend/PrioritizerModel.h>
#include <frontend/backend/BackendClient.h>
#include <frontend/zones/GeoZoneHelper.h>
#include <frontend/zones/LogicalZoneTypesModel.h>

#include <json/JsonComposer>
#include <json/JsonUtilities>

#include <QFile>
#include <QJsonDocument>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace zelttest {

using appkit::logger::SeverityLevel;

namespace {

const QString prioritizerRoute = QStringLiteral("device/setup_prioritizer");

QStringList names(QObject* object)
{
    auto* model = qobject_cast<PrioritizerModel*>(object);
    QStringList texts;
    for (int row = 0; model && row < model->rowCount(); ++row) {
        texts << model->data(model->index(row), PrioritizerModel::NameRole).toString() + '='
                     + model->data(model->index(row), PrioritizerModel::ValueRole).toString();
    }
    return texts;
}

} // namespace

class PrioritizerHelperTest : public ::testing::Test
{
protected:
    explicit PrioritizerHelperTest(int services = 0)
        : peers(services, loopback::prioritizer, {prioritizerRoute})
    {
    }

    std::unique_ptr<PrioritizerHelper> helper()
    {
        return std::make_unique<PrioritizerHelper>(&client, &zones, cache);
    }
    QUrl url(const QString& name) const { return QUrl::fromLocalFile(peers.dir.filePath(name)); }

    PeerServices peers;
    oculon::BackendClient client {peers.registry.get()};
    oculon::LogicalZoneStorage storage {peers.dir.filePath("logical.json")};
    LogicalZonesHelper zones {&storage, &client};
    QString cache = peers.dir.filePath("orvex-oculon_prioritizer.json");
    const QStringList initial {"Default=0", "Min measurement count=0", "Default=0"};
};

class PrioritizerHelperPeersTest : public PrioritizerHelperTest
{
protected:
    PrioritizerHelperPeersTest()
        : PrioritizerHelperTest(2)
    {
    }
};

TEST_F(PrioritizerHelperPeersTest, SubmitSendsOneBodyToEveryDeviceAndCachesIt)
{
    ASSERT_TRUE(peers.ready());
    // A zone type in the storage, as the zone pages leave it.
    zones.init();
    qobject_cast<LogicalZoneTypesModel*>(zones.typesModel())->appendType({{"name", "fence"}, {"color", "red"}});
    zones.submit();

    auto first = helper();
    EXPECT_TRUE(first->settings().isEmpty());
    std::unique_ptr<QObject> object(first->model());
    auto* model = qobject_cast<PrioritizerModel*>(object.get());
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(names(model), initial);
    EXPECT_EQ(model->weightsNameInCat("zones").toList().size(), 1);
    model->addWeight("zones", "0", 2.5F);
    model->setData(model->index(1), 3, PrioritizerModel::ValueRole);
    first->submit(model);

    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return peers.services[0]->requests(prioritizerRoute).size() == 1 && peers.services[1]->requests(prioritizerRoute).size() == 1; },
        20000));
    const QJsonObject body = peers.services[0]->requests(prioritizerRoute).first();
    EXPECT_EQ(body, peers.services[1]->requests(prioritizerRoute).first());
    EXPECT_EQ(body, first->settings());
    EXPECT_EQ(body["weights"].toObject()["zones"].toObject()["0"].toDouble(), 2.5);
    EXPECT_EQ(json::fromFile(cache), body);

    // A restart shows what was submitted.
    auto second = helper();
    EXPECT_EQ(second->settings(), body);
    std::unique_ptr<QObject> restarted(second->model());
    EXPECT_EQ(names(restarted.get()), (QStringList {"fence=2.5", "Default=0", "Default=0", "Min measurement count=3"}));

    // Synchronisation replaces the weights without sending or writing.
    const QByteArray cached = readFile(cache);
    second->setup(body);
    QJsonObject other = body;
    other["weights"] = QJsonObject {{"zones", QJsonObject()}, {"class", QJsonObject {{"car", 1}}}, {"radarData", QJsonObject()}};
    second->setup(other);
    EXPECT_EQ(second->settings(), other);
    std::unique_ptr<QObject> synchronised(second->model());
    EXPECT_EQ(names(synchronised.get()), QStringList {"Car=1"});
    QTest::qWait(300);
    EXPECT_EQ(peers.services[0]->requests(prioritizerRoute).size(), 1);
    EXPECT_EQ(readFile(cache), cached);
}

TEST_F(PrioritizerHelperTest, FilesHoldTheWeightsAndFailuresSayWhy)
{
    auto prioritizer = helper();
    std::unique_ptr<QObject> object(prioritizer->model());
    auto* model = qobject_cast<PrioritizerModel*>(object.get());
    model->addWeight("class", "drone", 7.0F);
    ASSERT_TRUE(fileOk(prioritizer->saveToFile(model, url("weights.json"))));
    EXPECT_EQ(json::fromFile(peers.dir.filePath("weights.json")), json::toValue(model->settings()).toObject());

    std::unique_ptr<QObject> fresh(prioritizer->model());
    EXPECT_TRUE(fileOk(prioritizer->loadFromFile(fresh.get(), url("weights.json"))));
    EXPECT_EQ(names(fresh.get()), (QStringList {"Default=0", "Default=0", "Drone=7", "Min measurement count=0"}));
    EXPECT_TRUE(prioritizer->settings().isEmpty()) << "loading changes only the model";
    EXPECT_FALSE(QFile::exists(cache));

    LogCapture log;
    const QString missing = peers.dir.filePath("missing.json");
    const QString missingError = fileError(prioritizer->loadFromFile(fresh.get(), QUrl::fromLocalFile(missing)));
    const QString loadPrefix = "Failed to load prioritizer parameters from " + missing + ": ";
    EXPECT_TRUE(missingError.startsWith(loadPrefix)) << missingError.toStdString();
    EXPECT_GT(missingError.size(), loadPrefix.size());
    EXPECT_FALSE(missingError.endsWith("General failure"));

    json::toFile(QJsonObject {{"zones", QJsonObject()}}, peers.dir.filePath("no-weights.json"));
    EXPECT_EQ(fileError(prioritizer->loadFromFile(fresh.get(), url("no-weights.json"))),
              "Failed to load prioritizer parameters from " + peers.dir.filePath("no-weights.json")
                  + ": General failure");
    EXPECT_EQ(names(fresh.get()).size(), 4) << "a failed load keeps the rows";

    const QString nowhere = peers.dir.filePath("no/such/dir/w.json");
    EXPECT_TRUE(fileError(prioritizer->saveToFile(model, QUrl::fromLocalFile(nowhere)))
                    .startsWith("Failed to save prioritizer parameters to " + nowhere + ": "));

    // No model, or a foreign object: reported, nothing thrown, nothing sent or written.
    QObject foreign;
    for (QObject* wrong : {static_cast<QObject*>(nullptr), &foreign}) {
        EXPECT_EQ(fileError(prioritizer->saveToFile(wrong, url("w.json"))),
                  "Failed to save prioritizer parameters to " + peers.dir.filePath("w.json")
                      + ": the object is no prioritizer model");
        EXPECT_TRUE(fileError(prioritizer->loadFromFile(wrong, url("weights.json"))).endsWith("no prioritizer model"));
        prioritizer->submit(wrong);
    }
    EXPECT_FALSE(QFile::exists(peers.dir.filePath("w.json")));
    EXPECT_FALSE(QFile::exists(cache));
    EXPECT_EQ(log.messages(SeverityLevel::Warning).size(), 9u);
    EXPECT_TRUE(log.messages(SeverityLevel::Error).empty());
}

TEST_F(PrioritizerHelperTest, ABrokenCacheIsQuietAndStaysUntilTheNextSubmit)
{
    writeFile(cache, "{ not json");
    LogCapture log;
    auto prioritizer = helper();
    EXPECT_TRUE(log.messages().empty());
    EXPECT_TRUE(prioritizer->settings().isEmpty());
    std::unique_ptr<QObject> model(prioritizer->model());
    EXPECT_EQ(names(model.get()), initial);
    EXPECT_EQ(readFile(cache), "{ not json");

    prioritizer->submit(model.get());
    EXPECT_EQ(json::fromFile(cache), json::toValue(qobject_cast<PrioritizerModel*>(model.get())->settings()).toObject());
}

TEST_F(PrioritizerHelperTest, StoredObjectsThatAreNoWeightsOpenTheInitialOnes)
{
    json::toFile(QJsonObject {{"weights", QJsonObject {{"zones", QJsonObject()}}}}, cache);
    auto prioritizer = helper();
    EXPECT_FALSE(prioritizer->settings().isEmpty()) << "kept as it was read";
    LogCapture log;
    std::unique_ptr<QObject> model(prioritizer->model());
    EXPECT_EQ(names(model.get()), initial);
    EXPECT_EQ(log.messages(SeverityLevel::Warning).size(), 1u);

    prioritizer->setup(QJsonObject {{"other", 1}});
    std::unique_ptr<QObject> again(prioritizer->model());
    EXPECT_EQ(names(again.get()), initial);
}

} // namespace zelttest
