#include "LogCapture.h"
#include "TrackTestData.h"

#include <core/devices/FixedUnitInfoManager.h>
#include <frontend/tracks/BaseTrackObjectsProviderImpl.h>
#include <frontend/tracks/TracksTracesHelper.h>
#include <frontend/tracks/TracksTracesProvider.h>

#include <json/JsonComposer>
#include <json/JsonUtilities>

#include <QFile>
#include <QFileDevice>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zelttest {

using appkit::logger::SeverityLevel;
using oculon::TracksTracesProvider;
using Traces = TracksTracesProvider::Traces;

class TracesTrackStore : public oculon::BaseTrackObjectsProviderImpl
{
public:
    using BaseTrackObjectsProviderImpl::BaseTrackObjectsProviderImpl;
};

namespace {

std::vector<orvexcore::TrackPoint> points(int count, double first = 0)
{
    std::vector<orvexcore::TrackPoint> result(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        result[static_cast<std::size_t>(i)].geometry.x = first + i;
        result[static_cast<std::size_t>(i)].geometry.y = -(first + i);
    }
    return result;
}

} // namespace

class TracksTracesTest : public ::testing::Test
{
protected:
    std::unique_ptr<TracksTracesProvider> makeTraces()
    {
        return std::make_unique<TracksTracesProvider>(store, file);
    }
    void batch(const QString& device, const std::vector<orvexcore::TrackPoint>& batchPoints)
    {
        emit store->trackPointsReceived(device, batchPoints);
    }
    QByteArray fileText() const
    {
        QFile f(file);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
    void writeFile(const QByteArray& text)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }

    QTemporaryDir dir;
    QString file = dir.filePath("orvex-oculon_tracks_traces.json");
    orvexcore::FixedUnitInfoManager units;
    std::shared_ptr<TracesTrackStore> store = std::make_shared<TracesTrackStore>(&units, "Device");
};

TEST_F(TracksTracesTest, HistoriesKeepTheirNewestPairs)
{
    LogCapture log(SeverityLevel::Warning);
    auto traces = makeTraces();
    EXPECT_TRUE(log.contains("Unable to load tracks traces: ")) << "no file on the first run";

    batch("a", points(49990));
    batch("a", points(20, 49990));
    Traces a = traces->traces("a");
    ASSERT_EQ(a.size(), 50000u);
    EXPECT_EQ(a.front(), Traces::value_type(10, -10)) << "the ten oldest are gone";
    EXPECT_EQ(a.back(), Traces::value_type(50009, -50009));

    batch("b", points(50000));
    EXPECT_EQ(traces->traces("b").size(), 50000u) << "exactly the cap is not trimmed";
    EXPECT_EQ(traces->traces("b").front(), Traces::value_type(0, 0));

    batch("c", points(60000));
    const Traces c = traces->traces("c");
    ASSERT_EQ(c.size(), 50000u);
    EXPECT_EQ(c.front(), Traces::value_type(10000, -10000));
    EXPECT_EQ(traces->traces("a").size(), 50000u) << "devices are independent";
    EXPECT_TRUE(traces->traces("never").empty());

    // An empty batch still gives the device its entry.
    batch("e", {});
    EXPECT_TRUE(traces->traces("e").empty());

    traces->clear();
    EXPECT_TRUE(traces->traces("a").empty());
    traces.reset();
    const QJsonArray written = json::fromFile(file).value("traces").toArray();
    ASSERT_EQ(written.size(), 4) << "entries stay after clear; the unknown device got none";
    QStringList ids;
    for (const auto& entry : written) {
        ids << entry.toObject().value("first").toString();
        EXPECT_TRUE(entry.toObject().value("second").toArray().isEmpty());
    }
    EXPECT_EQ(ids, (QStringList {"a", "b", "c", "e"}));
}

TEST_F(TracksTracesTest, FileFormRoundTripsExactly)
{
    {
        auto traces = makeTraces();
        batch("z", points(1, 1.5));
        batch("m", points(2, 3));
        batch("n", {});
    }
    const QByteArray expected = QJsonDocument(QJsonObject {
        {"traces",
         QJsonArray {
             QJsonObject {{"first", "m"},
                          {"second", QJsonArray {QJsonObject {{"first", 3.0}, {"second", -3.0}},
                                                 QJsonObject {{"first", 4.0}, {"second", -4.0}}}}},
             QJsonObject {{"first", "n"}, {"second", QJsonArray {}}},
             QJsonObject {{"first", "z"}, {"second", QJsonArray {QJsonObject {{"first", 1.5}, {"second", -1.5}}}}},
         }}}).toJson(QJsonDocument::Indented);
    EXPECT_EQ(fileText(), expected);

    LogCapture log(SeverityLevel::Warning);
    auto traces = makeTraces();
    EXPECT_TRUE(log.messages().empty());
    EXPECT_EQ(traces->traces("m"), (Traces {{3, -3}, {4, -4}}));
}

TEST_F(TracksTracesTest, LargeAndDuplicateFilesLoad)
{
    QJsonArray pairs;
    for (int i = 0; i < 60000; ++i)
        pairs.append(QJsonObject {{"first", i}, {"second", 0}});
    QJsonArray entries {QJsonObject {{"first", "big"}, {"second", pairs}},
                        QJsonObject {{"first", "dup"}, {"second", QJsonArray {QJsonObject {{"first", 1}, {"second", 1}}}}},
                        QJsonObject {{"first", "dup"}, {"second", QJsonArray {}}}};
    json::toFile(QJsonObject {{"traces", entries}}, file);

    auto traces = makeTraces();
    EXPECT_EQ(traces->traces("big").size(), 60000u) << "a file is taken whole";
    EXPECT_EQ(traces->traces("dup"), (Traces {{1, 1}})) << "the first entry of a device wins";
    batch("big", {});
    EXPECT_EQ(traces->traces("big").size(), 50000u);
    EXPECT_EQ(traces->traces("big").front().first, 10000);
}

TEST_F(TracksTracesTest, UnreadableFilesLoadNothingAndAreOverwritten)
{
    const std::vector<QByteArray> broken {
        "not json",
        "[1, 2]",
        R"({"other": []})",
        R"({"traces": {}})",
        R"({"traces": [{"first": "a", "second": [{"first": 1, "second": "x"}]}]})",
        R"({"traces": [{"first": 7, "second": []}]})",
    };
    for (const QByteArray& text : broken) {
        writeFile(text);
        LogCapture log(SeverityLevel::Warning);
        {
            auto traces = makeTraces();
            EXPECT_TRUE(traces->traces("a").empty()) << text.toStdString();
            batch("new", points(1));
        }
        ASSERT_EQ(log.messages().size(), 1u) << text.toStdString();
        EXPECT_EQ(log.messages().front().rfind("Unable to load tracks traces: ", 0), 0u);
        const QJsonArray written = json::fromFile(file).value("traces").toArray();
        ASSERT_EQ(written.size(), 1) << text.toStdString();
        EXPECT_EQ(written[0].toObject().value("first").toString(), "new");
    }
}

TEST_F(TracksTracesTest, UnwritableDirectoryIsLoggedAtExit)
{
    file = dir.filePath("missing/traces.json");
    LogCapture log(SeverityLevel::Warning);
    {
        auto traces = makeTraces();
        batch("a", points(3));
    }
    ASSERT_EQ(log.messages().size(), 2u);
    EXPECT_EQ(log.messages()[1].rfind("Unable to save tracks traces: ", 0), 0u);
    EXPECT_NE(log.messages()[1].find("traces.json"), std::string::npos);
}

TEST_F(TracksTracesTest, HelperAnnouncesChangesOnlyAndClearsTheStore)
{
    auto traces = std::make_shared<TracksTracesProvider>(store, file);
    batch("a", points(2));
    TracksTracesHelper helper(traces);
    EXPECT_FALSE(helper.visible());
    EXPECT_EQ(helper.maxCount(), 4000u);
    EXPECT_EQ(helper.color(), QColor(0, 0, 0));

    QSignalSpy visible(&helper, &TracksTracesHelper::visibleChanged);
    QSignalSpy count(&helper, &TracksTracesHelper::maxCountChanged);
    QSignalSpy color(&helper, &TracksTracesHelper::colorChanged);
    helper.setVisible(false);
    helper.setMaxCount(4000);
    helper.setColor(QColor("#000000"));
    EXPECT_EQ(visible.count() + count.count() + color.count(), 0);
    helper.setVisible(true);
    helper.setMaxCount(12);
    helper.setColor(QColor(255, 0, 0));
    helper.setColor(QColor(255, 0, 0));
    ASSERT_EQ(visible.count(), 1);
    ASSERT_EQ(count.count(), 1);
    ASSERT_EQ(color.count(), 1);
    EXPECT_EQ(count[0][0].toUInt(), 12u);
    EXPECT_EQ(color[0][0].value<QColor>(), QColor(255, 0, 0));

    helper.clear();
    EXPECT_TRUE(traces->traces("a").empty());
    EXPECT_TRUE(helper.visible());
    EXPECT_EQ(helper.maxCount(), 12u);
}

} // namespace zelttest
