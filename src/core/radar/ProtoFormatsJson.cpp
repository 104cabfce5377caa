#include "core/radar/ProtoFormatsJson.h"

#include <cstddef>
#include <cstring>
#include <type_traits>

namespace {

template<typename Record>
QJsonValue recordToJson(const Record& record)
{
    static_assert(std::is_trivially_copyable_v<Record>);
    QByteArray bytes(static_cast<int>(sizeof(Record)), '\0');
    std::memcpy(bytes.data(), &record, sizeof(Record));
    return ToJsonConverter<QByteArray>::convert(bytes);
}

/// The decoded bytes of a record's text; exactly the record's size or InvalidJson.
template<typename Record>
QByteArray recordBytes(const QJsonValue& json)
{
    const QByteArray bytes = FromJsonConverter<QByteArray>::get(json);
    if (bytes.size() != static_cast<int>(sizeof(Record)))
        BOOST_THROW_EXCEPTION(exception::json::InvalidJson());
    return bytes;
}

template<typename Record>
Record recordFromJson(const QJsonValue& json)
{
    const QByteArray bytes = recordBytes<Record>(json);
    Record record;
    std::memcpy(&record, bytes.constData(), sizeof(Record));
    return record;
}

} // namespace

using ProtoFormats::AllZonesClutterLevel;
using ProtoFormats::SignalParams::DeviceStatus;
using ProtoFormats::SignalParams::HwStatus;

template<>
QJsonValue ToJsonConverter<HwStatus>::convert(const HwStatus& status)
{
    return recordToJson(status);
}

template<>
HwStatus FromJsonConverter<HwStatus>::get(const QJsonValue& json)
{
    return recordFromJson<HwStatus>(json);
}

template<>
QJsonValue ToJsonConverter<DeviceStatus>::convert(const DeviceStatus& status)
{
    return recordToJson(status);
}

template<>
DeviceStatus FromJsonConverter<DeviceStatus>::get(const QJsonValue& json)
{
    // A bool must hold 0 or 1, so the flag bytes are normalised instead of copied; the two
    // counters are taken as they are.
    const QByteArray bytes = recordBytes<DeviceStatus>(json);
    const auto flag = [&bytes](std::size_t offset) { return bytes.at(static_cast<int>(offset)) != 0; };
    const auto byte = [&bytes](std::size_t offset) { return static_cast<quint8>(bytes.at(static_cast<int>(offset))); };
    DeviceStatus status;
    status.transmitterOk = flag(offsetof(DeviceStatus, transmitterOk));
    status.receiverOk = flag(offsetof(DeviceStatus, receiverOk));
    status.antennaOk = flag(offsetof(DeviceStatus, antennaOk));
    status.trajectoriesPresence = flag(offsetof(DeviceStatus, trajectoriesPresence));
    status.clutterLevelOk = flag(offsetof(DeviceStatus, clutterLevelOk));
    status.jammerLevelOk = flag(offsetof(DeviceStatus, jammerLevelOk));
    status.workMode = byte(offsetof(DeviceStatus, workMode));
    status.hasEmission = flag(offsetof(DeviceStatus, hasEmission));
    status.analogReceiverOk = flag(offsetof(DeviceStatus, analogReceiverOk));
    status.digitalReceiverOk = flag(offsetof(DeviceStatus, digitalReceiverOk));
    status.cpuLoadOk = flag(offsetof(DeviceStatus, cpuLoadOk));
    status.freqCode = byte(offsetof(DeviceStatus, freqCode));
    for (std::size_t k = 0; k < 6; ++k) {
        status.sectorAntennaOk[k] = flag(offsetof(DeviceStatus, sectorAntennaOk) + k);
        status.sectorJammerLevelOk[k] = flag(offsetof(DeviceStatus, sectorJammerLevelOk) + k);
    }
    return status;
}

template<>
QJsonValue ToJsonConverter<AllZonesClutterLevel>::convert(const AllZonesClutterLevel& levels)
{
    return recordToJson(levels);
}

template<>
AllZonesClutterLevel FromJsonConverter<AllZonesClutterLevel>::get(const QJsonValue& json)
{
    return recordFromJson<AllZonesClutterLevel>(json);
}
