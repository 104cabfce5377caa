#include "core/properties/PropertiesHelper.h"

#include "core/properties/NetworkAddress.h"
#include "core/properties/RecordsPlayer.h"

#include <log/Log2>
#include <qt/Strings>

#include <QtQml>

#include <exception>

namespace Properties {

namespace {

/// Runs \a convert; a failure is logged with \a method and \a argument and gives \a fallback.
template<typename Result, typename Convert>
Result convertForQml(const char* method, const QString& argument, Result fallback, Convert&& convert)
{
    try {
        return convert();
    } catch (const std::exception&) {
        APPKIT_LOG(appkit::logger::SeverityLevel::Warning)
            << "Properties::Helper::" << method << " called from QML: no entry for " << argument;
        return fallback;
    }
}

QString quoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

template<typename Value>
QString numberOf(Value value)
{
    return QString::number(static_cast<int>(value));
}

} // namespace

void Helper::registerTypes()
{
    qmlRegisterUncreatableType<Helper>("Oculon.Types", 1, 0, "PropertiesHelper",
                                       QStringLiteral("You can't create an instance of the PropertiesHelper"));
    DeviceType::registerTypes();
    Frequency::registerTypes();
    Model::registerTypes();
    NetworkAddress::registerTypes();
    Sensitivity::registerTypes();
    Sector::registerTypes();
    ThresholdControl::registerTypes();
    RecordsPlayer::registerTypes();
}

Frequency::Value Helper::frequencyFromString(const QString& string) const
{
    return convertForQml("frequencyFromString", quoted(string), Frequency::COUNT, [&] { return Frequency::fromString(string); });
}

QString Helper::frequencyToString(const Frequency::Value& value) const
{
    return convertForQml("frequencyToString", numberOf(value), QString(), [&] { return Frequency::toString(value); });
}

Model::Value Helper::modelFromString(const QString& string) const
{
    return convertForQml("modelFromString", quoted(string), Model::COUNT, [&] { return Model::fromString(string); });
}

QString Helper::modelToString(const Model::Value& value) const
{
    return convertForQml("modelToString", numberOf(value), QString(), [&] { return Model::toString(value); });
}

Sensitivity::Value Helper::sensitivityFromString(const QString& string) const
{
    return convertForQml("sensitivityFromString", quoted(string), Sensitivity::COUNT, [&] { return Sensitivity::fromString(string); });
}

QString Helper::sensitivityToString(const Sensitivity::Value& value) const
{
    return convertForQml("sensitivityToString", numberOf(value), QString(), [&] { return Sensitivity::toString(value); });
}

DeviceType::Value Helper::deviceTypeFromString(const QString& string) const
{
    return convertForQml("deviceTypeFromString", quoted(string), DeviceType::COUNT, [&] { return DeviceType::fromString(string); });
}

QString Helper::deviceTypeToString(const DeviceType::Value& value) const
{
    return convertForQml("deviceTypeToString", numberOf(value), QString(), [&] { return DeviceType::toString(value); });
}

Sector::Value Helper::sectorFromString(const QString& string) const
{
    // A sector has no COUNT; one past the last sector is no sector either.
    const auto noSector = static_cast<Sector::Value>(Sector::SECTOR_5 + 1);
    return convertForQml("sectorFromString", quoted(string), noSector, [&] { return Sector::fromString(string); });
}

QString Helper::sectorToString(const Sector::Value& value) const
{
    return Sector::toString(value);
}

ThresholdControl::Value Helper::thresholdControlFromString(const QString& string) const
{
    return convertForQml("thresholdControlFromString", quoted(string), ThresholdControl::COUNT,
                         [&] { return ThresholdControl::fromString(string); });
}

QString Helper::thresholdControlToString(const ThresholdControl::Value& value) const
{
    return convertForQml("thresholdControlToString", numberOf(value), QString(), [&] { return ThresholdControl::toString(value); });
}

QVariantMap Helper::parseNetworkAddress(const QString& address) const
{
    try {
        const auto [host, port] = NetworkAddress::parse(address);
        return {{QStringLiteral("host"), host}, {QStringLiteral("port"), port}};
    } catch (const std::exception&) {
        return {};
    }
}

QString Helper::getFrequencyTag() const
{
    return QStringLiteral("frequency");
}

QString Helper::getModelTag() const
{
    return QStringLiteral("model");
}

QString Helper::getSensitivityTag() const
{
    return QStringLiteral("sensitivity");
}

QString Helper::getDeviceTypeTag() const
{
    return QStringLiteral("deviceType");
}

QString Helper::getSectorTag() const
{
    return QStringLiteral("sector");
}

QString Helper::getThresholdControlTag() const
{
    return QStringLiteral("threshold_control");
}

QString Helper::getExtrapolationTag() const
{
    return QStringLiteral("extrapolation");
}

QString Helper::getAmplitudeThresholdTag() const
{
    return QStringLiteral("amplitudeThreshold");
}

QString Helper::getVelocityThresholdTag() const
{
    return QStringLiteral("velocityThreshold");
}

} // namespace Properties
