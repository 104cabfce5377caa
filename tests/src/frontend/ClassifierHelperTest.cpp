// The classifier helper over the device registry, with a fake device service for submissions.
#include "FileActionResults.h"
#include "LogCapture.h"
#include "TestSupport.h"
#include "targets/PeerServices.h"

#include <frontend/ClassifierHelper.h>
#include <frontend/ClassifierModel.h>

#include <core/devices/Device.h>
#include <http/Call>
#include <json/JsonUtilities>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace zelttest {

using appkit::logger::SeverityLevel;
using orvexcore::ObjectClass;

namespace {

const QString classifierRoute = QStringLiteral("device/setup_classifier");

const QJsonObject linear {{"type", "linear_weight"}, {"parameter", "altitude"}, {"mean", 30}, {"range", 10},
                          {"coeff", 0.5}};
const QJsonObject threshold {{"type", "threshold"}, {"parameter", "amplitude"}, {"threshold", 5}, {"compare", "greater"},
                             {"result", -1}};

ClassifierModel* classifier(const std::unique_ptr<QObject>& object)
{
    return qobject_cast<ClassifierModel*>(object.get());
}

} // namespace

class ClassifierHelperTest : public ::testing::Test
{
protected:
    ClassifierHelperTest()
    {
        // Set while the device is still connecting: only the copy of the client changes.
        radar().setupClassifier(params);
    }

    orvexcore::Radar& radar() { return peers.registry->find(peers.ids[0])->radar(); }
    QString path(const QString& name) const { return peers.dir.filePath(name); }
    QUrl url(const QString& name) const { return QUrl::fromLocalFile(path(name)); }
    void write(const QString& name, const QByteArray& text) { writeFile(path(name), text); }

    PeerServices peers {1, loopback::prioritizer, {classifierRoute}};
    ClassifierHelper helper {peers.registry.get()};
    const QJsonObject params {{"name", "winter"},
                              {"drone", QJsonArray {linear}},
                              {"tree", QJsonArray {threshold}},
                              {"vendor_key", "kept"}};
};

TEST_F(ClassifierHelperTest, ModelsAreCopiesAndSubmitSendsTheWholeObject)
{
    LogCapture log;
    EXPECT_EQ(helper.model("nobody"), nullptr);
    EXPECT_EQ(log.messages(SeverityLevel::Error),
              std::vector<std::string> {"Failed to get classifier model: device nobody not found"});

    std::unique_ptr<QObject> first(helper.model(peers.ids[0]));
    std::unique_ptr<QObject> second(helper.model(peers.ids[0]));
    ASSERT_TRUE(classifier(first) && classifier(second));
    EXPECT_EQ(first->property("id").toString(), peers.ids[0]);
    EXPECT_EQ(classifier(first)->rowCount(), 0) << "no class selected yet";
    EXPECT_EQ(classifier(first)->classifierParams(), params);

    classifier(first)->selectClass(ObjectClass::DRONE);
    classifier(first)->appendUnit(threshold.toVariantMap());
    classifier(first)->setName("spring");
    EXPECT_EQ(classifier(second)->classifierParams(), params);
    EXPECT_EQ(radar().classifier(), params);

    ASSERT_TRUE(peers.ready());
    ASSERT_TRUE(fileOk(helper.saveToFile(first.get(), url("saved.json"))));
    helper.submit(first.get());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !peers.services[0]->requests(classifierRoute).isEmpty(); }, 20000));
    const QJsonObject sent = peers.services[0]->requests(classifierRoute).last();
    EXPECT_EQ(sent, (QJsonObject {{"classifier", classifier(first)->classifierParams()}}));
    EXPECT_EQ(sent["classifier"].toObject()["tree"], params["tree"]) << "classes the dialog does not offer stay";
    EXPECT_EQ(sent["classifier"].toObject()["vendor_key"], "kept");
    EXPECT_EQ(json::fromFile(path("saved.json")), sent["classifier"].toObject()) << "saved and sent alike";

    // A key that names no class keeps even a file written here from loading.
    EXPECT_TRUE(fileError(helper.loadFromFile(second.get(), url("saved.json"))).endsWith(": General failure"));
    // Without one, the saved file loads back whole, its name included.
    QJsonObject plain = classifier(first)->classifierParams();
    plain.remove("vendor_key");
    classifier(first)->setClassifierParams(plain);
    ASSERT_TRUE(fileOk(helper.saveToFile(first.get(), url("plain.json"))));
    ASSERT_TRUE(fileOk(helper.loadFromFile(second.get(), url("plain.json"))));
    EXPECT_EQ(classifier(second)->name(), "spring");
    EXPECT_EQ(classifier(second)->classifierParams(), plain);

    // A device removed in the meantime: nothing, silently. The submission before is answered
    // first: a removal stops the requests still under way, which their client reports.
    const orvexcore::Device& device = *peers.registry->find(peers.ids[0]);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return device.connection().httpClient().findChildren<http::Call*>().isEmpty(); }, 20000));
    log.clear();
    const int before = peers.services[0]->arrivals(classifierRoute);
    peers.registry->remove(peers.ids[0]);
    helper.submit(first.get());
    QTest::qWait(300);
    EXPECT_EQ(peers.services[0]->arrivals(classifierRoute), before);
    EXPECT_FALSE(log.contains("classifier")) << "the registry logs the removal, the helper nothing:\n"
                                             << ::testing::PrintToString(log.messages());
}

TEST_F(ClassifierHelperTest, LoadedFilesReplaceTheWholeObject)
{
    struct Case
    {
        const char* text;
        QJsonObject result;
    };
    const std::vector<Case> cases {
        {R"([1, 2])", QJsonObject()},
        {R"({"drone": []})", QJsonObject {{"drone", QJsonArray()}}},
        {R"({"car": 5, "name": "plain"})", QJsonObject {{"car", QJsonArray()}, {"name", "plain"}}},
        {R"({"name": 7, "human": []})", QJsonObject {{"human", QJsonArray()}}},
    };
    for (const Case& c : cases) {
        write("file.json", c.text);
        std::unique_ptr<QObject> model(helper.model(peers.ids[0]));
        classifier(model)->selectClass(ObjectClass::DRONE);
        EXPECT_TRUE(fileOk(helper.loadFromFile(model.get(), url("file.json")))) << c.text;
        EXPECT_EQ(classifier(model)->classifierParams(), c.result) << c.text;
        EXPECT_EQ(classifier(model)->rowCount(), 0) << c.text;
    }
}

TEST_F(ClassifierHelperTest, FailedLoadsSayWhyAndChangeNothing)
{
    const QString generalFailure = QStringLiteral("General failure");
    struct Case
    {
        const char* name;
        const char* text; // nullptr: no file
        bool general;     // "General failure" rather than a file or parser text
    };
    const std::vector<Case> cases {
        {"missing", nullptr, false},
        {"not JSON", "{ drone", false},
        {"unknown top-level key", R"({"spaceship": []})", true},
        {"element no object", R"({"drone": [5]})", true},
        {"no parameter", R"({"drone": [{"type": "linear_weight"}]})", true},
        {"unknown type", R"({"drone": [{"type": "cubic", "parameter": "altitude"}]})", true},
        {"unknown parameter", R"({"drone": [{"type": "threshold", "parameter": "speed"}]})", true},
        {"no coeff", R"({"drone": [{"type": "linear_weight", "parameter": "altitude", "mean": 1, "range": 2}]})", true},
        {"no compare",
         R"({"drone": [{"type": "threshold", "parameter": "altitude", "threshold": 1, "result": 2}]})", true},
    };
    std::unique_ptr<QObject> model(helper.model(peers.ids[0]));
    LogCapture log;
    for (const Case& c : cases) {
        QFile::remove(path("bad.json"));
        if (c.text)
            write("bad.json", c.text);
        const QString text = fileError(helper.loadFromFile(model.get(), url("bad.json")));
        const QString prefix = "Failed to load classifier parameters from " + path("bad.json") + ": ";
        ASSERT_TRUE(text.startsWith(prefix)) << c.name << ": " << text.toStdString();
        const QString detail = text.mid(prefix.size());
        if (c.general)
            EXPECT_EQ(detail, generalFailure) << c.name;
        else
            EXPECT_TRUE(!detail.isEmpty() && detail != generalFailure) << c.name << ": " << detail.toStdString();
        EXPECT_EQ(classifier(model)->classifierParams(), params) << c.name;
    }
    EXPECT_EQ(log.messages(SeverityLevel::Warning).size(), cases.size());

    const QString nowhere = path("no/such/dir/c.json");
    EXPECT_TRUE(fileError(helper.saveToFile(model.get(), QUrl::fromLocalFile(nowhere)))
                    .startsWith("Failed to save classifier parameters to " + nowhere + ": "));

    // No model (an unknown device's dialog) or a foreign object.
    log.clear();
    QObject foreign;
    for (QObject* wrong : {static_cast<QObject*>(nullptr), &foreign}) {
        EXPECT_EQ(fileError(helper.saveToFile(wrong, url("c.json"))),
                  "Failed to save classifier parameters to " + path("c.json") + ": the object is no classifier model");
        EXPECT_TRUE(fileError(helper.loadFromFile(wrong, url("c.json"))).endsWith("the object is no classifier model"));
        helper.submit(wrong);
    }
    EXPECT_EQ(log.messages(SeverityLevel::Warning).size(), 6u);
    EXPECT_FALSE(QFile::exists(path("c.json")));
}

} // namespace zelttest
