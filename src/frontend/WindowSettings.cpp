#include "WindowSettings.h"

#include "frontend/JsonFields.h"

template<>
QJsonValue ToJsonConverter<WindowSettings>::convert(const WindowSettings& settings)
{
    return QJsonObject(json::JsonObjectBuilder()
                           .add(QStringLiteral("screen_id"), settings.screenId)
                           .add(QStringLiteral("visibility"), settings.visibility)
                           .add(QStringLiteral("rect_x"), settings.rect.x())
                           .add(QStringLiteral("rect_y"), settings.rect.y())
                           .add(QStringLiteral("rect_width"), settings.rect.width())
                           .add(QStringLiteral("rect_height"), settings.rect.height())
                           .add(QStringLiteral("stays_on_top"), settings.staysOnTop));
}

template<>
WindowSettings FromJsonConverter<WindowSettings>::get(const QJsonValue& json)
{
    const QJsonObject object = json::fromValue<QJsonObject>(json);
    WindowSettings settings;
    settings.screenId = json::fromObject<QString>(object, QStringLiteral("screen_id"));
    settings.visibility = json::fromObject<QWindow::Visibility>(object, QStringLiteral("visibility"));
    const int x = json::fromObject<int>(object, QStringLiteral("rect_x"));
    const int y = json::fromObject<int>(object, QStringLiteral("rect_y"));
    const int width = json::fromObject<int>(object, QStringLiteral("rect_width"));
    const int height = json::fromObject<int>(object, QStringLiteral("rect_height"));
    settings.rect = QRect(x, y, width, height);
    oculon::fromJson(object, "stays_on_top", settings.staysOnTop);
    return settings;
}
