// The jammer level history files and the statistics over them, in temporary directories.
#include "LogCapture.h"
#include "TestSupport.h"

#include "core/FreqLevelHistory.h"
#include "core/FreqStatistic.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace zelttest {

using appkit::logger::SeverityLevel;
using orvexcore::JammerData;

namespace {

JammerData levels(double first, double step = 1.0)
{
    JammerData data;
    for (std::size_t i = 0; i < data.levels.size(); ++i)
        data.levels[i] = first + step * static_cast<double>(i);
    return data;
}

const QDateTime early(QDate(2026, 3, 1), QTime(10, 0, 0, 250), Qt::UTC);
const QDateTime late(QDate(2026, 3, 2), QTime(23, 59, 59), Qt::UTC);

} // namespace

class FreqHistoryTest : public ::testing::Test
{
protected:
    QString path(const QString& name) const { return dir.filePath(name); }
    std::unique_ptr<FreqLevelHistory> open(const std::string& name = "radar-1")
    {
        return std::make_unique<FreqLevelHistory>(name, nullptr, dir.path());
    }

    QTemporaryDir dir;
};

TEST_F(FreqHistoryTest, ANewRadarHasTwoEmptyFilesAndReadsZeros)
{
    auto history = open();
    EXPECT_TRUE(history->isReady());
    EXPECT_TRUE(history->dates().isEmpty());
    EXPECT_EQ(history->getRecord(early).levels, JammerData().levels);
    EXPECT_FALSE(history->isRecordExist(early));
    EXPECT_EQ(readFile(path("radar-1_jammer.dat")).size(), 0);
    EXPECT_TRUE(QFile::exists(path("radar-1_jammer.idx")));
}

TEST_F(FreqHistoryTest, RecordsAndIndexHaveTheirByteForm)
{
    {
        auto history = open();
        history->writeRecord(early, levels(1.0));
        history->writeRecord(late, levels(-3.5, 0.25));
    }
    const QByteArray data = readFile(path("radar-1_jammer.dat"));
    ASSERT_EQ(data.size(), 256);
    // Big-endian binary64: 1.0 is 3FF0 0000 0000 0000.
    EXPECT_EQ(data.left(8).toHex(), "3ff0000000000000");

    // The count, then the later date first: Julian day, milliseconds, UTC mark, record offset.
    QByteArray expected;
    QDataStream out(&expected, QIODevice::WriteOnly);
    out << quint32(2);
    for (const auto& [date, offset] : {std::pair {late, qint64(128)}, std::pair {early, qint64(0)}})
        out << qint64(date.date().toJulianDay()) << quint32(date.time().msecsSinceStartOfDay()) << qint8(1) << offset;
    const QByteArray index = readFile(path("radar-1_jammer.idx"));
    EXPECT_EQ(index.size(), 4 + 2 * 21);
    EXPECT_EQ(index.toHex(), expected.toHex());

    // Files written by an earlier run read back unchanged.
    auto again = open();
    EXPECT_EQ(again->dates(), (QVariantList {early, late}));
    EXPECT_EQ(again->getRecord(late).levels, levels(-3.5, 0.25).levels);
    EXPECT_EQ(again->getRecord(early).levels, levels(1.0).levels);
    std::vector<QDateTime> walked(again->beginDate(), again->endDate());
    EXPECT_EQ(walked, (std::vector<QDateTime> {early, late}));
}

TEST_F(FreqHistoryTest, RewritingAndDeletingKeepTheDataBytes)
{
    auto history = open();
    history->writeRecord(early, levels(1.0));
    history->writeRecord(early.toTimeSpec(Qt::OffsetFromUTC), levels(7.0));
    EXPECT_EQ(history->dates(), QVariantList {early}) << "one instant is one entry, whatever its time spec";
    EXPECT_EQ(history->getRecord(early).levels, levels(7.0).levels);
    EXPECT_EQ(readFile(path("radar-1_jammer.dat")).size(), 256);

    const QByteArray indexBefore = readFile(path("radar-1_jammer.idx"));
    history->deleteRecord(late);
    EXPECT_EQ(readFile(path("radar-1_jammer.idx")), indexBefore) << "an unknown date changes nothing";
    history->deleteRecord(early);
    EXPECT_TRUE(history->dates().isEmpty());
    EXPECT_EQ(history->getRecord(early).levels, JammerData().levels);
    EXPECT_EQ(readFile(path("radar-1_jammer.dat")).size(), 256);
    EXPECT_TRUE(open("radar-1")->dates().isEmpty()) << "the deletion reached the index file at once";
}

TEST_F(FreqHistoryTest, NamesLoseTheCharactersThatPathsCannotHold)
{
    const std::vector<std::pair<std::string, QString>> cases {
        {"a\\b/c", "a_b_c"},
        {"", ""},
        {"x:y?z<w>\"v", "x_y_z_w__v"},
        {"Радар:Север", QString::fromUtf8("Радар_Север")},
    };
    for (const auto& [name, prefix] : cases) {
        auto history = open(name);
        EXPECT_EQ(history->dataFileName(), dir.path() + '/' + prefix + "_jammer.dat") << name;
        EXPECT_EQ(history->indexFileName(), dir.path() + '/' + prefix + "_jammer.idx") << name;
        EXPECT_TRUE(QFile::exists(history->dataFileName())) << name;
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 8) << "the directory part keeps its slashes";
}

TEST_F(FreqHistoryTest, AKilledProcessLeavesAnIndexOfEverythingItSaved)
{
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        FreqLevelHistory history("killed", nullptr, dir.path());
        for (int i = 0; i < 3; ++i)
            history.writeRecord(early.addSecs(i), levels(i));
        const char done = 1;
        (void)!write(ready[1], &done, 1);
        for (;;)
            pause();
    }
    close(ready[1]);
    char done = 0;
    EXPECT_EQ(read(ready[0], &done, 1), 1);
    close(ready[0]);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status));

    auto history = open("killed");
    EXPECT_EQ(history->dates(), (QVariantList {early, early.addSecs(1), early.addSecs(2)}));
    EXPECT_EQ(history->getRecord(early.addSecs(2)).levels, levels(2).levels);
}

TEST_F(FreqHistoryTest, ADamagedIndexIsSetAsideAndNeverOverwritten)
{
    {
        auto history = open();
        history->writeRecord(early, levels(1.0));
        history->writeRecord(late, levels(2.0));
    }
    const QByteArray whole = readFile(path("radar-1_jammer.idx"));
    QByteArray countTooLarge = whole;
    countTooLarge[3] = 5;
    for (const QByteArray& damaged : {whole.left(30), countTooLarge}) {
        writeFile(path("radar-1_jammer.idx"), damaged);
        LogCapture log;
        auto history = open();
        EXPECT_TRUE(history->isReady());
        EXPECT_TRUE(history->dates().isEmpty());
        EXPECT_EQ(log.messages(SeverityLevel::Warning).size(), 1u);
        EXPECT_EQ(readFile(path("radar-1_jammer.idx.bad")), damaged);

        history->writeRecord(late.addDays(1), levels(3.0));
        EXPECT_EQ(open()->dates(), QVariantList {late.addDays(1)}) << "a fresh index beside the damaged one";
        EXPECT_EQ(readFile(path("radar-1_jammer.idx.bad")), damaged);
    }
}

TEST_F(FreqHistoryTest, AnUnusableDirectoryCreatesNothing)
{
    // A plain file where the directory should be: nothing below it can be created, even by root.
    writeFile(path("blocked"), "x");
    LogCapture log;
    FreqLevelHistory history("radar-1", nullptr, path("blocked"));
    EXPECT_FALSE(history.isReady());
    history.writeRecord(early, levels(1.0));
    history.deleteRecord(early);
    EXPECT_TRUE(history.dates().isEmpty());
    EXPECT_EQ(history.getRecord(early).levels, JammerData().levels);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList {"blocked"});
    EXPECT_EQ(log.messages(SeverityLevel::Error).size(), 1u) << "the failed open is logged";
}

TEST(FreqStatistic, MaxAndMeanChannelByChannel)
{
    struct Case
    {
        std::vector<double> channelZero;
        double max;
        double mean;
    };
    const std::vector<Case> cases {
        {{}, 0.0, 0.0},
        {{3, 7, 5}, 7.0, 5.0},
        {{-2, -5}, 0.0, -3.5},
        {{4.5}, 4.5, 4.5},
        {{10, 30}, 30.0, 20.0},
    };
    MaxFreqStatistic max;
    MeanFreqStatistic mean;
    for (const Case& c : cases) {
        // Whatever came before is forgotten.
        max.addData(levels(99.0));
        mean.addData(levels(99.0));
        max.clear();
        mean.clear();
        EXPECT_EQ(max.getResult().levels, JammerData().levels);
        EXPECT_EQ(mean.getResult().levels, JammerData().levels);
        for (double value : c.channelZero) {
            JammerData record = levels(1.0);
            record.levels[0] = value;
            max.addData(record);
            mean.addData(record);
        }
        EXPECT_DOUBLE_EQ(max.getResult().levels[0], c.max);
        EXPECT_DOUBLE_EQ(mean.getResult().levels[0], c.mean);
        if (!c.channelZero.empty())
            EXPECT_DOUBLE_EQ(mean.getResult().levels[15], 16.0) << "every channel on its own";
    }
}

} // namespace zelttest
