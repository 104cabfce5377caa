#pragma once

#include <json/JsonComposer>
#include <json/JsonParser>

namespace videoprocessing {

/// The frame corner that receives the zoomed inset of the detection overlay.
enum class PiPCorner : quint32
{
    LeftTop = 0,
    LeftBottom = 1,
    RightTop = 2,
    RightBottom = 3
};

/// Size and shape of the picture-in-picture inset.
struct PiPSettings
{
    double widthScale = 0.2;
    int pipAspectWidth = 4;
    int pipAspectHeight = 3;
};

/// The RTSP source of a frame provider.
struct RtspSettings
{
    int latency = 0; ///< milliseconds
};

/// The video settings of the file "vizors.conf".
struct VizorsSettings
{
    PiPSettings pipSettings;
    RtspSettings rtspSettings;
};

/// The file form of \a settings.
QJsonObject toJsonObject(const VizorsSettings& settings);

} // namespace videoprocessing

template<>
QJsonValue ToJsonConverter<videoprocessing::PiPSettings>::convert(const videoprocessing::PiPSettings& settings);
template<>
QJsonValue ToJsonConverter<videoprocessing::RtspSettings>::convert(const videoprocessing::RtspSettings& settings);
template<>
videoprocessing::PiPSettings FromJsonConverter<videoprocessing::PiPSettings>::get(const QJsonValue& json);
template<>
videoprocessing::RtspSettings FromJsonConverter<videoprocessing::RtspSettings>::get(const QJsonValue& json);
template<>
videoprocessing::VizorsSettings FromJsonConverter<videoprocessing::VizorsSettings>::get(const QJsonValue& json);
