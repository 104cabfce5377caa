#include "orvex-oculon/PreferencesHolder.h"
#include "orvex-oculon/preferences/ArchivePreferences.h"

#include "JsonFailure.h"
#include "TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zelttest;

namespace {

oculon::ArchivePreferences readArchive(const char* text)
{
    return json::fromValue<oculon::ArchivePreferences>(jsonObject(text));
}

QJsonObject archiveTrackDisplay(const oculon::ArchivePreferences& preferences)
{
    return oculon::toJsonObject(preferences).value("tracks_display").toObject();
}

} // namespace

TEST(ArchivePreferences, DefaultsWritten)
{
    const QJsonObject written = oculon::toJsonObject(oculon::ArchivePreferences());
    EXPECT_EQ(written.size(), 13);
    EXPECT_EQ(written.value("host").toString(), "127.0.0.1");
    EXPECT_EQ(written.value("tracks_display").toObject(),
              jsonObject(R"({"track_archive_devices": [],
                             "track_archive_time_interval": {"first": "", "second": ""},
                             "track_archive_object_classes": ["DRONE", "CAR", "TRUCK", "HUMAN", "UNDEFINED"],
                             "track_archive_priority_score": {"first": 0, "second": 999.9},
                             "track_archive_alarm_levels": ["NONE", "MEDIUM", "HIGH"],
                             "track_archive_min_alarm_events_count": 0})"));
    EXPECT_EQ(written.value("track_provider").toObject(), jsonObject(R"({"max_tracks_count": 1000})"));
    EXPECT_EQ(written.value("ui").toObject().value("main_window").toObject().value("visibility").toString(), "Windowed");
    EXPECT_EQ(oculon::toJsonObject(json::fromValue<oculon::ArchivePreferences>(written)), written);
}

TEST(ArchivePreferences, SectionsAndDefaults)
{
    const auto provider = readArchive(R"({"track_provider": {"max_tracks_count": 250}})");
    EXPECT_EQ(provider.trackProvider.maxTracksCount, 250);
    EXPECT_EQ(provider.host, "127.0.0.1");
    EXPECT_EQ(readArchive(R"({"track_provider": {}})").trackProvider.maxTracksCount, 1000);
    EXPECT_EQ(readArchive(R"({"track_provider": {"max_tracks_count": null}})").trackProvider.maxTracksCount, 1000);

    const auto mainOnly = readArchive(R"({"ui": {"main_window": {"screen_id": "S", "visibility": "Maximized",
                                          "rect_x": 1, "rect_y": 2, "rect_width": 3, "rect_height": 4}}})");
    EXPECT_EQ(mainOnly.ui.mainWindow.screenId, "S");
    EXPECT_EQ(mainOnly.ui.cameraWindow.visibility, QWindow::Windowed);
    EXPECT_TRUE(mainOnly.ui.cameraWindow.rect.isNull());

    EXPECT_TRUE(readArchive(R"({"tracks_display": {"track_archive_object_classes": []}})").trackDisplay.objectClasses.isEmpty());
    EXPECT_EQ(readArchive(R"({"tracks_display": {"track_archive_object_classes": null}})").trackDisplay.objectClasses.size(), 5);
    EXPECT_EQ(readArchive(R"({"tracks_display": {"track_archive_min_alarm_events_count": 2.9}})")
                  .trackDisplay.minAlarmEventsCount,
              2);
    EXPECT_FALSE(oculon::toJsonObject(readArchive(R"({"extra": 1})")).contains("extra"));
}

TEST(ArchivePreferences, SearchBoundsAreUtc)
{
    struct Case
    {
        const char* first;
        const char* writtenFirst;
    };
    for (const Case& c : {Case{"2024-05-01T08:30:00+03:00", "2024-05-01T08:30:00Z"},
                          Case{"2024-05-01T08:30:00Z", "2024-05-01T08:30:00Z"},
                          Case{"2024-05-01T08:30:00", "2024-05-01T08:30:00Z"},
                          Case{"2024-05-01T08:30:00.750Z", "2024-05-01T08:30:00Z"}}) {
        SCOPED_TRACE(c.first);
        const QString text =
            QStringLiteral(R"({"tracks_display": {"track_archive_time_interval": {"first": "%1", "second": ""}}})")
                .arg(c.first);
        const auto read = json::fromValue<oculon::ArchivePreferences>(jsonObject(text.toUtf8().constData()));
        EXPECT_EQ(read.trackDisplay.timeInterval.first.timeSpec(), Qt::UTC);
        EXPECT_EQ(read.trackDisplay.timeInterval.first.time(), QTime(8, 30, read.trackDisplay.timeInterval.first.time().second(),
                                                                     read.trackDisplay.timeInterval.first.time().msec()));
        EXPECT_TRUE(read.trackDisplay.timeInterval.second.isNull());
        const QJsonObject interval = archiveTrackDisplay(read).value("track_archive_time_interval").toObject();
        EXPECT_EQ(interval.value("first").toString(), QString::fromLatin1(c.writtenFirst));
        EXPECT_EQ(interval.value("second").toString(), "");
    }
}

TEST(ArchivePreferences, Errors)
{
    const std::vector<std::tuple<const char*, JsonFailure, const char*>> cases{
        {R"({"host": null})", JsonFailure::UnexpectedType, "host"},
        {R"({"tracks_display": {"track_archive_object_classes": ["DRONE", "drone"]}})", JsonFailure::ConversionError,
         "tracks_display > track_archive_object_classes > 1"},
        {R"({"tracks_display": {"track_archive_priority_score": {"first": 1}}})", JsonFailure::MissingNode,
         "tracks_display > track_archive_priority_score > second"},
        {R"({"tracks_display": {"track_archive_time_interval": {"first": "soon", "second": ""}}})",
         JsonFailure::UnexpectedValue, "tracks_display > track_archive_time_interval > first"},
        {R"({"ui": {"camera_window": {"screen_id": ""}}})", JsonFailure::MissingNode, "ui > camera_window > visibility"},
        {R"({"ui": null})", JsonFailure::UnexpectedType, "ui"},
        {R"({"radar_layers": {"grid": "on"}})", JsonFailure::UnexpectedType, "radar_layers > grid"},
        {R"({"fast_actions_visibility": {}})", JsonFailure::UnexpectedType, "fast_actions_visibility"},
        {R"({"track_provider": {"max_tracks_count": "many"}})", JsonFailure::UnexpectedType,
         "track_provider > max_tracks_count"},
    };
    for (const auto& [text, failure, path] : cases) {
        SCOPED_TRACE(text);
        expectReadFailure<oculon::ArchivePreferences>(jsonObject(text), failure, QString::fromLatin1(path));
    }
}

TEST(ArchivePreferences, HolderWritesAllKeysOwnerOnly)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("orvex-oculon_archive_prefs.json");
    {
        oculon::PreferencesHolder<oculon::ArchivePreferences> holder(path);
        holder.get().trackProvider.maxTracksCount = 42;
    }
    const QJsonObject written = json::fromFile(path);
    EXPECT_EQ(written.size(), 13);
    EXPECT_EQ(QFileInfo(path).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
    oculon::PreferencesHolder<oculon::ArchivePreferences> again(path);
    EXPECT_EQ(again.get().trackProvider.maxTracksCount, 42);
}
