#pragma once

#include "core/ID.h"

#include <json/JsonComposer>
#include <json/JsonParser>

#include <QMetaType>
#include <QObject>
#include <QString>

namespace orvexcore {

/// Names one track: its number from the reporting unit, a text key, the unit and the device.
/// A null and an empty text are the same identity text.
struct TrackId
{
    Q_GADGET
    Q_PROPERTY(int source MEMBER source CONSTANT)
    Q_PROPERTY(QString unique MEMBER unique CONSTANT)
    Q_PROPERTY(QString unit MEMBER unit CONSTANT)
    Q_PROPERTY(QString device MEMBER device CONSTANT)

public:
    int source = 0;
    QString unique;
    ID unit;
    DeviceID device;
};

bool operator==(const TrackId& lhs, const TrackId& rhs);
bool operator!=(const TrackId& lhs, const TrackId& rhs);
/// Lexicographic over source, unique, unit and device; its equivalence is operator==.
bool operator<(const TrackId& lhs, const TrackId& rhs);

} // namespace orvexcore

Q_DECLARE_METATYPE(orvexcore::TrackId)

template<>
QJsonValue ToJsonConverter<orvexcore::TrackId>::convert(const orvexcore::TrackId& id);
template<>
orvexcore::TrackId FromJsonConverter<orvexcore::TrackId>::get(const QJsonValue& json);
