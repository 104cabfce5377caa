#include "core/camera/CameraSettings.h"

namespace orvexcore {

const QString CameraSettings::Stream::Tag::name = QStringLiteral("name");
const QString CameraSettings::Stream::Tag::fullSizeUrl = QStringLiteral("full_size_url");
const QString CameraSettings::Stream::Tag::previewUrl = QStringLiteral("preview_url");

const QString CameraSettings::Tag::streams = QStringLiteral("streams");
const QString CameraSettings::Tag::address = QStringLiteral("address");
const QString CameraSettings::Tag::connectionOn = QStringLiteral("connection_on");
const QString CameraSettings::Tag::position = QStringLiteral("position");
const QString CameraSettings::Tag::model = QStringLiteral("model");
const QString CameraSettings::Tag::id = QStringLiteral("id");

bool CameraSettings::Stream::operator==(const Stream& other) const
{
    return name == other.name && fullSizeUrl == other.fullSizeUrl && previewUrl == other.previewUrl;
}

bool CameraSettings::Stream::operator!=(const Stream& other) const
{
    return !(*this == other);
}

bool CameraSettings::operator==(const CameraSettings& other) const
{
    return streams == other.streams && address == other.address && connectionOn == other.connectionOn
        && position == other.position && model == other.model && id == other.id;
}

bool CameraSettings::operator!=(const CameraSettings& other) const
{
    return !(*this == other);
}

} // namespace orvexcore

using orvexcore::CameraSettings;

template<>
QJsonValue ToJsonConverter<CameraSettings::Stream>::convert(const CameraSettings::Stream& stream)
{
    using Tag = CameraSettings::Stream::Tag;
    json::JsonObjectBuilder builder;
    builder.add(Tag::name, stream.name)
        .add(Tag::fullSizeUrl, stream.fullSizeUrl)
        .add(Tag::previewUrl, stream.previewUrl);
    return QJsonValue(builder.m_object);
}

template<>
CameraSettings::Stream FromJsonConverter<CameraSettings::Stream>::get(const QJsonValue& json)
{
    using Tag = CameraSettings::Stream::Tag;
    const QJsonObject object = FromJsonConverter<QJsonObject>::get(json);
    CameraSettings::Stream stream;
    stream.name = json::fromObjectWithDefault(object, Tag::name, QString());
    stream.fullSizeUrl = json::fromObjectWithDefault(object, Tag::fullSizeUrl, QString());
    stream.previewUrl = json::fromObjectWithDefault(object, Tag::previewUrl, QString());
    return stream;
}

template<>
QJsonValue ToJsonConverter<CameraSettings>::convert(const CameraSettings& settings)
{
    using Tag = CameraSettings::Tag;
    json::JsonObjectBuilder builder;
    builder.add(Tag::streams, settings.streams)
        .add(Tag::address, settings.address)
        .add(Tag::connectionOn, settings.connectionOn)
        .add(Tag::position, settings.position)
        .add(Tag::model, settings.model)
        .add(Tag::id, settings.id);
    return QJsonValue(builder.m_object);
}

template<>
CameraSettings FromJsonConverter<CameraSettings>::get(const QJsonValue& json)
{
    using Tag = CameraSettings::Tag;
    const QJsonObject object = FromJsonConverter<QJsonObject>::get(json);
    CameraSettings settings;
    settings.streams = json::fromObjectWithDefault(object, Tag::streams, CameraSettings::Streams());
    settings.address = json::fromObject<orvexcore::NetworkAddress>(object, Tag::address);
    settings.connectionOn = json::fromObject<bool>(object, Tag::connectionOn);
    settings.position = json::fromObjectWithDefault(object, Tag::position, settings.position);
    settings.model = json::fromObject<QString>(object, Tag::model);
    settings.id = json::fromObject<QString>(object, Tag::id);
    return settings;
}
