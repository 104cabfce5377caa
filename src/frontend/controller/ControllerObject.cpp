#include "ControllerObject.h"

#include <QVariantList>

namespace oculon {

QVariant ControllerObject::toVariant() const
{
    QVariantList serviceList;
    for (const ServiceInfo& service : services) {
        serviceList.append(QVariantMap {{QStringLiteral("name"), service.name},
                                        {QStringLiteral("id"), service.id},
                                        {QStringLiteral("state"), service.state},
                                        {QStringLiteral("status"), service.status}});
    }
    QVariantList imageList;
    for (const ImageInfo& image : images) {
        imageList.append(QVariantMap {{QStringLiteral("repository"), image.repository},
                                      {QStringLiteral("id"), image.id},
                                      {QStringLiteral("tag"), image.tag},
                                      {QStringLiteral("name"), image.repository.mid(image.repository.lastIndexOf('/') + 1)},
                                      {QStringLiteral("timestamp"), image.timestamp}});
    }
    return QVariantMap {
        {QStringLiteral("id"), deviceId},
        {QStringLiteral("name"), name},
        {QStringLiteral("services"), serviceList},
        {QStringLiteral("serviceVersions"), serviceVersions},
        {QStringLiteral("images"), imageList},
        {QStringLiteral("disk"),
         QVariantMap {{QStringLiteral("size"), diskState.size},
                      {QStringLiteral("used"), diskState.used},
                      {QStringLiteral("available"), diskState.available},
                      {QStringLiteral("percent"), diskState.percent}}},
        {QStringLiteral("system"), systemState},
        {QStringLiteral("memory"),
         QVariantMap {{QStringLiteral("total"), memoryState.total},
                      {QStringLiteral("used"), memoryState.used},
                      {QStringLiteral("free"), memoryState.free},
                      {QStringLiteral("shared"), memoryState.shared},
                      {QStringLiteral("cache"), memoryState.cache},
                      {QStringLiteral("available"), memoryState.available},
                      {QStringLiteral("swapTotal"), memoryState.swapTotal},
                      {QStringLiteral("swapUsed"), memoryState.swapUsed},
                      {QStringLiteral("swapFree"), memoryState.swapFree}}},
        {QStringLiteral("cpu_load"), cpuLoad},
        {QStringLiteral("version"), version},
        {QStringLiteral("revision"), revision},
        {QStringLiteral("network"), network},
        {QStringLiteral("developer_mode"), developerMode},
        {QStringLiteral("development"),
         QVariantMap {{QStringLiteral("vpn"), development.vpn},
                      {QStringLiteral("ssh"), development.ssh},
                      {QStringLiteral("samba"), development.samba},
                      {QStringLiteral("camera_web_interface"), development.cameraWebInterface},
                      {QStringLiteral("video_record"), development.videoRecord},
                      {QStringLiteral("port_filtering"), development.portFiltering}}},
    };
}

} // namespace oculon
