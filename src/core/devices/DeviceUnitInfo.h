#pragma once

#include "core/ID.h"
#include "core/devices/DeviceUnitType.h"

#include <json/JsonComposer>
#include <json/JsonParser>

#include <gsl/pointers>

#include <QObject>

#include <optional>
#include <vector>

namespace orvexcore {

/// One unit of a device host, as its device service reports it.
struct DeviceUnitInfo
{
    struct Tag
    {
        static const QString type;
        static const QString model;
        static const QString id;
    };

    DeviceUnitType::Value type = DeviceUnitType::RADAR;
    QString model;
    ID id;

    bool operator==(const DeviceUnitInfo& other) const;
    bool operator!=(const DeviceUnitInfo& other) const;
};

class DeviceUnitInfoProviderSignals;

/// Read access to the units that the device services reported.
class DeviceUnitInfoProvider
{
public:
    using Infos = std::vector<DeviceUnitInfo>;
    using OptionalInfo = std::optional<DeviceUnitInfo>;
    using InfoSignalsPin = gsl::not_null<const DeviceUnitInfoProviderSignals*>;

    virtual ~DeviceUnitInfoProvider() = default;
    virtual Infos infos() const = 0;
    virtual OptionalInfo find(DeviceUnitType::Value type) const = 0;
    virtual OptionalInfo find(const ID& id) const = 0;
    virtual InfoSignalsPin infoSignalsPin() const = 0;
};

/// The provider that also takes a new unit list.
class DeviceUnitInfoManager : public DeviceUnitInfoProvider
{
public:
    virtual void setInfos(const Infos& infos) = 0;
};

class DeviceUnitInfoProviderSignals : public QObject
{
    Q_OBJECT

public:
    explicit DeviceUnitInfoProviderSignals(QObject* parent = nullptr);

signals:
    void infosChanged(const orvexcore::DeviceUnitInfoProvider::Infos& infos);
};

} // namespace orvexcore

template<>
QJsonValue ToJsonConverter<orvexcore::DeviceUnitInfo>::convert(const orvexcore::DeviceUnitInfo& value);
template<>
orvexcore::DeviceUnitInfo FromJsonConverter<orvexcore::DeviceUnitInfo>::get(const QJsonValue& json);
