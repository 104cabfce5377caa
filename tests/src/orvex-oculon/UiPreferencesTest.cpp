#include "orvex-oculon/preferences/OculonUiPreferences.h"

#include "JsonFailure.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace zelttest;

namespace {

const char* const windowJson =
    R"({"screen_id": "", "visibility": "Windowed", "rect_x": 0, "rect_y": 0, "rect_width": 0, "rect_height": 0})";

QString uiJson(const QString& cameraWindows, bool withRadarWindow = true)
{
    QString text = QStringLiteral(R"({"window": %1, "cameras_window": %1, "camera_windows": %2)")
                       .arg(QString::fromLatin1(windowJson), cameraWindows);
    if (withRadarWindow)
        text += QStringLiteral(R"(, "radar_display_settings_window": %1)").arg(QString::fromLatin1(windowJson));
    return text + "}";
}

} // namespace

TEST(OculonUiPreferences, DefaultsRoundTrip)
{
    const oculon::OculonUiPreferences defaults;
    const QJsonObject written = json::toValue(defaults).toObject();
    EXPECT_EQ(written.value("window").toObject().value("visibility").toString(), "Maximized");
    EXPECT_EQ(written.value("cameras_window").toObject().value("visibility").toString(), "Windowed");
    EXPECT_EQ(written.value("radar_display_settings_window").toObject().value("rect_width").toInt(), 0);
    EXPECT_EQ(written.value("camera_windows").toArray().size(), 0);

    const auto back = json::fromValue<oculon::OculonUiPreferences>(written);
    EXPECT_EQ(json::toValue(back), QJsonValue(written));
    EXPECT_EQ(back.window.visibility, QWindow::Maximized);
}

TEST(OculonUiPreferences, CameraWindowsKeepTheFirstEntryPerUid)
{
    const QString text = uiJson(QStringLiteral(
        R"([{"first": "cam-b", "second": {"screen_id": "B", "visibility": "Windowed", "rect_x": 1, "rect_y": 2,
                                           "rect_width": 3, "rect_height": 4}},
            {"first": "cam-a", "second": %1},
            {"first": "cam-b", "second": %1}])")
                                    .arg(QString::fromLatin1(windowJson)));
    const auto ui = json::fromValue<oculon::OculonUiPreferences>(jsonObject(text.toUtf8().constData()));
    ASSERT_EQ(ui.cameraWindows.size(), 2u);
    EXPECT_EQ(ui.cameraWindows.at("cam-b").screenId, "B");
    const QJsonArray written = json::toValue(ui).toObject().value("camera_windows").toArray();
    ASSERT_EQ(written.size(), 2);
    EXPECT_EQ(written.at(0).toObject().value("first").toString(), "cam-a") << "written in key order";
}

TEST(OculonUiPreferences, Errors)
{
    const std::vector<std::tuple<QString, JsonFailure, QString>> cases{
        {uiJson("[]", false), JsonFailure::MissingNode, "radar_display_settings_window"},
        {uiJson("{}"), JsonFailure::UnexpectedType, "camera_windows"},
        {uiJson(R"([{"second": {}}])"), JsonFailure::MissingNode, "camera_windows > 0 > first"},
        {uiJson(QStringLiteral(R"([{"first": "a", "second": %1}, {"first": "b", "second": {"screen_id": ""}}])")
                    .arg(QString::fromLatin1(windowJson))),
         JsonFailure::MissingNode, "camera_windows > 1 > second > visibility"},
        {QStringLiteral(R"({"window": {"screen_id": "", "visibility": "maximized", "rect_x": 0, "rect_y": 0,
                                       "rect_width": 0, "rect_height": 0}})"),
         JsonFailure::ConversionError, "window > visibility"},
        {QStringLiteral(R"({"window": null})"), JsonFailure::UnexpectedType, "window"},
    };
    for (const auto& [text, failure, path] : cases) {
        SCOPED_TRACE(text.toStdString());
        expectReadFailure<oculon::OculonUiPreferences>(jsonObject(text.toUtf8().constData()), failure, path);
    }
    expectReadFailure<oculon::OculonUiPreferences>(QJsonValue(), JsonFailure::UnexpectedType, "");
}
