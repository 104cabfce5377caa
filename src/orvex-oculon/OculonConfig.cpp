#include "OculonConfig.h"

namespace oculon {

QVariantMap toVariantMap(const OculonConfig& config)
{
    const auto& archive = config.archive;
    return QVariantMap{
        {QStringLiteral("restApiHost"), config.restEntry.httpAddress.host},
        {QStringLiteral("restApiPort"), config.restEntry.httpAddress.port},
        {QStringLiteral("restApiLogin"), config.restEntry.login},
        {QStringLiteral("rtspPort"), config.stream.rtsp.port},
        {QStringLiteral("rtspPath"), config.stream.rtsp.path},
        {QStringLiteral("previewRtspPort"), config.previewStream.rtsp.port},
        {QStringLiteral("previewRtspPath"), config.previewStream.rtsp.path},
        {QStringLiteral("archiveRestApiHost"), archive.restEntry.httpAddress.host},
        {QStringLiteral("archiveRestApiHttpPort"), archive.restEntry.httpAddress.port},
        {QStringLiteral("archiveRestApiBroadcastPort"), archive.restEntry.broadcastAddress.port},
        {QStringLiteral("archiveRestApiLogin"), archive.restEntry.login},
        {QStringLiteral("archiveRtspPort"), archive.mediaStream.rtsp.port},
        {QStringLiteral("archiveRtspPath"), archive.mediaStream.rtsp.path},
    };
}

} // namespace oculon
