// The frequency scanner models over the real jammer data provider, fed by a fake device
// service's jammer pushes, with the history in a temporary directory.
#include "../../frontend/targets/PeerServices.h"

#include <frontend/devices/JammerDataProvider.h>
#include <gui/freqscanner/FreqScanModel.h>
#include <gui/freqscanner/HistBarModel.h>

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace zelttest {

namespace {

QJsonObject levels(double first, double step = 1.0)
{
    QJsonArray array;
    for (int i = 0; i < 16; ++i)
        array.append(first + step * i);
    return QJsonObject {{"data", QJsonObject {{"levels", array}}}};
}

HistBarModel* bar(const FreqScanModel& model, int k)
{
    return qobject_cast<HistBarModel*>(model.barsList().value<QList<QObject*>>().value(k));
}

} // namespace

TEST(HistBarModel, LevelIsTheFillBetweenMinimumAndMaximum)
{
    HistBarModel bar(5640, 0.0, 100.0);
    QSignalSpy levels(&bar, &HistBarModel::levelChanged);
    QSignalSpy values(&bar, &HistBarModel::valueChanged);
    for (const auto& [value, level] : std::vector<std::pair<double, double>> {
             {-5, 0.0}, {150, 1.0}, {100, 1.0}, {0, 0.0}, {37.5, 0.375}, {37.5, 0.375}}) {
        bar.setValue(value);
        EXPECT_EQ(bar.value(), value);
        EXPECT_DOUBLE_EQ(bar.level(), level) << value;
    }
    EXPECT_EQ(levels.count(), 6) << "also when nothing changed";
    EXPECT_EQ(values.count(), 6);
    EXPECT_EQ(bar.frequency(), 5640.0);
}

class FreqScanModelTest : public ::testing::Test
{
protected:
    /// Pushes levels and waits until the first bar shows \a first.
    bool push(double first, double step = 1.0)
    {
        peers.services[0]->pushTopic("radar/jammer_data", levels(first, step));
        return QTest::qWaitFor([&] { return bar(model, 0) && bar(model, 0)->value() == first; }, 20000);
    }
    std::vector<double> shown() const
    {
        std::vector<double> values;
        for (int k = 0; k < 16; ++k)
            values.push_back(bar(model, k)->value());
        return values;
    }
    QDateTime date(int i) const { return model.dates().toList().value(i).toDateTime(); }
    /// Saves the levels on show under a date of its own.
    void save()
    {
        const int before = model.dates().toList().size();
        QTest::qWait(5);
        model.addHistoryRecord();
        ASSERT_EQ(model.dates().toList().size(), before + 1);
    }

    PeerServices peers {1, loopback::prioritizer, {"radar/set_scanning"}};
    QTemporaryDir history;
    oculon::JammerDataProvider provider {peers.registry.get(), nullptr};
    FreqScanModel model {provider, nullptr, history.path()};
    QString id = peers.ids[0];
};

TEST_F(FreqScanModelTest, SixteenBarsFollowTheLiveLevels)
{
    QSignalSpy bars(&model, &FreqScanModel::barsListChanged);
    QSignalSpy dates(&model, &FreqScanModel::datesListChanged);
    EXPECT_TRUE(model.barsList().value<QList<QObject*>>().isEmpty());
    EXPECT_FALSE(model.dates().isValid());
    model.addHistoryRecord();
    model.calcMean();
    model.loadHistoryRecord(QDateTime::currentDateTimeUtc());
    EXPECT_EQ(dates.count(), 0) << "nothing without a radar";

    std::vector<std::string> order;
    QObject::connect(&model, &FreqScanModel::barsListChanged, [&] { order.push_back("bars"); });
    QObject::connect(&model, &FreqScanModel::datesListChanged, [&] { order.push_back("dates"); });
    model.loadRadar(id);
    EXPECT_EQ(order, (std::vector<std::string> {"bars", "dates"}));
    ASSERT_EQ(model.barsList().value<QList<QObject*>>().size(), 16);
    for (int k = 0; k < 16; ++k) {
        EXPECT_EQ(bar(model, k)->frequency(), 5640 + 18 * k);
        EXPECT_EQ(bar(model, k)->value(), 0.0);
        EXPECT_EQ(bar(model, k)->level(), 0.0);
    }
    EXPECT_EQ(model.dates().toList(), QVariantList());
    HistBarModel* first = bar(model, 0);
    model.unloadRadar();
    model.loadRadar(id);
    EXPECT_EQ(model.barsList().value<QList<QObject*>>().size(), 16);
    EXPECT_EQ(bar(model, 0), first);

    ASSERT_TRUE(peers.ready());
    provider.enableScan(id);
    ASSERT_TRUE(push(10.0));
    EXPECT_EQ(bar(model, 15)->value(), 25.0);
    EXPECT_DOUBLE_EQ(bar(model, 15)->level(), 0.25);
    model.clearLevels();
    EXPECT_EQ(shown(), std::vector<double>(16, 0.0));
    provider.disableScan();
}

TEST_F(FreqScanModelTest, HistoryRecordsAndTheirStatistics)
{
    model.loadRadar(id);
    ASSERT_TRUE(peers.ready());
    provider.enableScan(id);
    ASSERT_TRUE(push(10.0));
    save();
    ASSERT_TRUE(push(50.0));
    save();
    const QDateTime a = date(0);
    const QDateTime b = date(1);

    // A shown record leaves the measured levels for "Measured" and "Save".
    model.loadHistoryRecord(a);
    EXPECT_EQ(bar(model, 0)->value(), 10.0);
    model.showMeasured();
    EXPECT_EQ(bar(model, 0)->value(), 50.0);
    ASSERT_TRUE(push(30.0));
    model.loadHistoryRecord(b);
    save();
    const QDateTime c = date(2);
    model.loadHistoryRecord(c);
    EXPECT_EQ(bar(model, 0)->value(), 30.0) << "saved the measured levels, not the shown ones";

    model.calcMean();
    EXPECT_DOUBLE_EQ(bar(model, 0)->value(), 30.0) << "(10 + 50 + 30) / 3";
    EXPECT_DOUBLE_EQ(bar(model, 15)->value(), 45.0);
    model.calcMax();
    EXPECT_DOUBLE_EQ(bar(model, 0)->value(), 50.0);
    model.addDateForStat(a);
    model.addDateForStat(c);
    model.calcMean();
    EXPECT_DOUBLE_EQ(bar(model, 0)->value(), 20.0) << "only the picked dates";
    model.calcMax();
    EXPECT_DOUBLE_EQ(bar(model, 0)->value(), 50.0) << "the picked dates were used up";

    ASSERT_TRUE(push(-20.0, -1.0));
    save();
    model.addDateForStat(date(3));
    model.calcMax();
    EXPECT_EQ(shown(), std::vector<double>(16, 0.0)) << "a maximum is never below 0";
    provider.disableScan();

    QSignalSpy dates(&model, &FreqScanModel::datesListChanged);
    model.deleteHistoryRecord(QDateTime());
    model.loadHistoryRecord(QDateTime());
    EXPECT_EQ(dates.count(), 0);
    model.deleteHistoryRecord(b);
    EXPECT_EQ(dates.count(), 1);
    EXPECT_EQ(model.dates().toList(), (QVariantList {a, c, date(2)}));

    // The history outlives the model's radar.
    model.unloadRadar();
    EXPECT_FALSE(model.dates().isValid());
    model.addHistoryRecord();
    model.loadRadar(id);
    EXPECT_EQ(model.dates().toList().size(), 3);
    EXPECT_EQ(shown(), std::vector<double>(16, 0.0)) << "a loaded radar starts from zeros";
}

} // namespace zelttest
