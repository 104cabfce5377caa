#include "orvex-oculon/PreferencesHolder.h"

#include "frontend/videoprocessing/VizorsSettings.h"

#include "LogCapture.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace zelttest;

namespace holdertest {

/// A record with one required member, written owner-only like the files that hold a token.
struct Secret
{
    QString token = QStringLiteral("none");
    int count = 0;
};

QJsonObject toJsonObject(const Secret& secret)
{
    return json::JsonObjectBuilder().add(QStringLiteral("token"), secret.token).add(QStringLiteral("count"), secret.count);
}

} // namespace holdertest

template<>
holdertest::Secret FromJsonConverter<holdertest::Secret>::get(const QJsonValue& json)
{
    const QJsonObject object = json::fromValue<QJsonObject>(json);
    holdertest::Secret secret;
    secret.token = json::fromObject<QString>(object, QStringLiteral("token"));
    secret.count = json::fromObjectWithDefault<int>(object, QStringLiteral("count"), 0);
    return secret;
}

template<>
struct oculon::PreferencesFileAccess<holdertest::Secret>
{
    static constexpr json::FileAccess value = json::FileAccess::OwnerOnly;
};

class PreferencesHolderTest : public ::testing::Test
{
protected:
    QString file(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }

    QTemporaryDir m_dir;
};

TEST_F(PreferencesHolderTest, MissingFileGivesDefaultsAndIsWrittenAtExit)
{
    const QString path = file("vizors.conf");
    LogCapture log;
    {
        oculon::PreferencesHolder<videoprocessing::VizorsSettings> holder(path);
        EXPECT_EQ(holder.get().pipSettings.pipAspectWidth, 4);
        holder.get().rtspSettings.latency = 150;
    }
    const auto warnings = log.messages(appkit::logger::SeverityLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].rfind("Unable to load preferences: ", 0), 0u);
    EXPECT_FALSE(QFileInfo::exists(path + ".bad")) << "a missing file is no error";
    const QJsonObject written = json::fromFile(path);
    EXPECT_EQ(written.value("rtspSettings").toObject().value("latency").toInt(), 150);

    oculon::PreferencesHolder<videoprocessing::VizorsSettings> again(path);
    EXPECT_EQ(again.get().rtspSettings.latency, 150);
    EXPECT_EQ(QFileInfo(path).permissions() & QFile::ReadOther, QFile::ReadOther)
        << "settings without a secret keep the default permissions";
}

TEST_F(PreferencesHolderTest, BadFileIsKeptAsideBeforeDefaultsAreWritten)
{
    struct Case
    {
        const char* what;
        QByteArray content;
    };
    const std::vector<Case> cases{
        {"not JSON", "{ broken"},
        {"empty file", ""},
        {"a value the reader rejects", R"({"token": 5, "count": 2})"},
        {"a missing required member", R"({"count": 2})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = file("secret.json");
        writeFile(path, c.content);
        writeFile(path + ".bad", "older bad file");
        LogCapture log;
        {
            oculon::PreferencesHolder<holdertest::Secret> holder(path);
            EXPECT_EQ(holder.get().token, "none");
            EXPECT_FALSE(QFileInfo::exists(path)) << "moved aside at once";
            EXPECT_TRUE(log.contains("kept as '" + (path + ".bad").toStdString() + "'"));
        }
        EXPECT_EQ(readFile(path + ".bad"), c.content);
        EXPECT_EQ(json::fromFile(path), QJsonObject({{"token", "none"}, {"count", 0}}));
    }
}

TEST_F(PreferencesHolderTest, LoadFailureNamesTheKeyPathAndKeepsEveryDefault)
{
    const QString path = file("secret.json");
    writeFile(path, R"({"token": "abc", "count": "seven"})");
    LogCapture log;
    oculon::PreferencesHolder<holdertest::Secret> holder(path);
    EXPECT_EQ(holder.get().token, "none") << "nothing of a rejected file is kept";
    const auto warnings = log.messages(appkit::logger::SeverityLevel::Warning);
    ASSERT_FALSE(warnings.empty());
    EXPECT_NE(warnings[0].find("count"), std::string::npos) << warnings[0];
    EXPECT_EQ(log.records().front().function, "load");
}

TEST_F(PreferencesHolderTest, TokenFilesAreOwnerOnlyAndArraysReadAsEmptyObjects)
{
    const QString path = file("secret.json");
    writeFile(path, R"([1, 2])");
    {
        // The top-level array reads as {}, which lacks the required "token".
        oculon::PreferencesHolder<holdertest::Secret> holder(path);
        holder.get().token = "t0ken";
    }
    EXPECT_EQ(QFileInfo(path).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther), 0);
    oculon::PreferencesHolder<holdertest::Secret> again(path);
    EXPECT_EQ(again.get().token, "t0ken");
}

TEST_F(PreferencesHolderTest, TwoHoldersOfOneBadFileRenameOnce)
{
    const QString path = file("vizors.conf");
    writeFile(path, R"({"pipSettings": {"widthScale": 0.3}})");
    LogCapture log;
    {
        oculon::PreferencesHolder<videoprocessing::VizorsSettings> cameras(path);
        oculon::PreferencesHolder<videoprocessing::VizorsSettings> archive(path);
        EXPECT_EQ(cameras.get().pipSettings.widthScale, 0.2);
        EXPECT_EQ(archive.get().pipSettings.widthScale, 0.2);
    }
    EXPECT_EQ(readFile(path + ".bad"), QByteArray(R"({"pipSettings": {"widthScale": 0.3}})"));
    EXPECT_EQ(log.messages(appkit::logger::SeverityLevel::Warning).size(), 3u)
        << "two load warnings, one for the file kept aside";
    EXPECT_TRUE(QFileInfo::exists(path));
}

TEST_F(PreferencesHolderTest, UnwritableLocationLogsAtSave)
{
    const QString path = file("missing-dir/prefs.json");
    LogCapture log;
    {
        oculon::PreferencesHolder<holdertest::Secret> holder(path);
    }
    EXPECT_TRUE(log.contains("Unable to save preferences: "));
    EXPECT_EQ(log.records().back().function, "save");
}

TEST_F(PreferencesHolderTest, BadFileThatCannotBeMovedIsNeverOverwritten)
{
    // A directory in place of the ".bad" name makes the rename fail.
    const QString path = file("secret.json");
    writeFile(path, "{ broken");
    ASSERT_TRUE(QDir(m_dir.path()).mkpath("secret.json.bad/inside"));
    LogCapture log;
    {
        oculon::PreferencesHolder<holdertest::Secret> holder(path);
        holder.get().token = "new";
    }
    EXPECT_EQ(readFile(path), QByteArray("{ broken"));
    EXPECT_TRUE(log.contains("Preferences not saved"));
}
