#pragma once

#include <json/JsonComposer>
#include <json/JsonParser>

#include <QRect>
#include <QString>
#include <QWindow>

/// Where a top-level window was last, as the preference files keep it.
struct WindowSettings
{
    QString screenId;
    QWindow::Visibility visibility = QWindow::Windowed;
    QRect rect;
    bool staysOnTop = false;
};

template<>
QJsonValue ToJsonConverter<WindowSettings>::convert(const WindowSettings& settings);
template<>
WindowSettings FromJsonConverter<WindowSettings>::get(const QJsonValue& json);
