#pragma once

// JSON forms of the radar protocol's status records: the standard Base64 text of the records'
// raw bytes. A decoded text of any other length than the record's is refused.

#include <json/JsonComposer>
#include <json/JsonParser>

#include <protoformats.h>

template<>
QJsonValue ToJsonConverter<ProtoFormats::SignalParams::HwStatus>::convert(
    const ProtoFormats::SignalParams::HwStatus& status);
template<>
ProtoFormats::SignalParams::HwStatus FromJsonConverter<ProtoFormats::SignalParams::HwStatus>::get(
    const QJsonValue& json);

template<>
QJsonValue ToJsonConverter<ProtoFormats::SignalParams::DeviceStatus>::convert(
    const ProtoFormats::SignalParams::DeviceStatus& status);
/// Each flag byte is stored as 0 or 1 (any byte other than 0 reads as true).
template<>
ProtoFormats::SignalParams::DeviceStatus FromJsonConverter<ProtoFormats::SignalParams::DeviceStatus>::get(
    const QJsonValue& json);

template<>
QJsonValue ToJsonConverter<ProtoFormats::AllZonesClutterLevel>::convert(const ProtoFormats::AllZonesClutterLevel& levels);
template<>
ProtoFormats::AllZonesClutterLevel FromJsonConverter<ProtoFormats::AllZonesClutterLevel>::get(const QJsonValue& json);
