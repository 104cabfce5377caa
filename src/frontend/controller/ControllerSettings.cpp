#include "ControllerSettings.h"

#include "frontend/JsonFields.h"

template<>
QJsonValue ToJsonConverter<oculon::ControllerSettings>::convert(const oculon::ControllerSettings& settings)
{
    return QJsonObject(json::JsonObjectBuilder()
                           .add(QStringLiteral("controller_port"), settings.port)
                           .add(QStringLiteral("controller_break_port"), settings.breakPort)
                           .add(QStringLiteral("connection_timeout"), settings.connectionTimeout)
                           .add(QStringLiteral("upload_file_part_size"), settings.uploadFilePartSize)
                           .add(QStringLiteral("download_file_part_size"), settings.downloadFilePartSize));
}

template<>
oculon::ControllerSettings FromJsonConverter<oculon::ControllerSettings>::get(const QJsonValue& json)
{
    const QJsonObject object = json::fromValue<QJsonObject>(json);
    oculon::ControllerSettings settings;
    oculon::fromJson(object, "controller_port", settings.port);
    oculon::fromJson(object, "controller_break_port", settings.breakPort);
    oculon::fromJson(object, "connection_timeout", settings.connectionTimeout);
    oculon::fromJson(object, "upload_file_part_size", settings.uploadFilePartSize);
    oculon::fromJson(object, "download_file_part_size", settings.downloadFilePartSize);
    return settings;
}
