#pragma once

#include "core/properties/DeviceType.h"
#include "core/properties/Frequency.h"
#include "core/properties/Model.h"
#include "core/properties/Sector.h"
#include "core/properties/Sensitivity.h"
#include "core/properties/ThresholdControl.h"

#include <QObject>
#include <QString>
#include <QVariantMap>

namespace Properties {

/// QML's bridge to the display texts of the radar values, the address text parser and the tags
/// of the radar settings. Published to QML as one value ("propertiesHelper").
///
/// The text conversions exist for QML only: a text or value without an entry (COUNT, say, which
/// the telemetry's JSON accepts) must not unwind an exception through the QML engine, so they log
/// a warning and return "" or the namespace's COUNT value (for a sector, one past SECTOR_5).
/// C++ code that wants the failure calls the value namespace, which throws.
struct Helper
{
    Q_GADGET
    Q_PROPERTY(QString frequencyTag READ getFrequencyTag CONSTANT)
    Q_PROPERTY(QString modelTag READ getModelTag CONSTANT)
    Q_PROPERTY(QString sensitivityTag READ getSensitivityTag CONSTANT)
    Q_PROPERTY(QString deviceTypeTag READ getDeviceTypeTag CONSTANT)
    Q_PROPERTY(QString sectorTag READ getSectorTag CONSTANT)
    Q_PROPERTY(QString thresholdControlTag READ getThresholdControlTag CONSTANT)
    Q_PROPERTY(QString extrapolationTag READ getExtrapolationTag)
    Q_PROPERTY(QString amplitudeThresholdTag READ getAmplitudeThresholdTag)
    Q_PROPERTY(QString velocityThresholdTag READ getVelocityThresholdTag)

public:
    /// Registers the helper (uncreatable) and the value namespaces with QML; start-up calls it
    /// once before the user interface is loaded.
    static void registerTypes();

    Q_INVOKABLE Frequency::Value frequencyFromString(const QString& string) const;
    Q_INVOKABLE QString frequencyToString(const Frequency::Value& value) const;
    Q_INVOKABLE Model::Value modelFromString(const QString& string) const;
    Q_INVOKABLE QString modelToString(const Model::Value& value) const;
    Q_INVOKABLE Sensitivity::Value sensitivityFromString(const QString& string) const;
    Q_INVOKABLE QString sensitivityToString(const Sensitivity::Value& value) const;
    Q_INVOKABLE DeviceType::Value deviceTypeFromString(const QString& string) const;
    Q_INVOKABLE QString deviceTypeToString(const DeviceType::Value& value) const;
    Q_INVOKABLE Sector::Value sectorFromString(const QString& string) const;
    Q_INVOKABLE QString sectorToString(const Sector::Value& value) const;
    Q_INVOKABLE ThresholdControl::Value thresholdControlFromString(const QString& string) const;
    Q_INVOKABLE QString thresholdControlToString(const ThresholdControl::Value& value) const;
    /// {"host": text, "port": number} of a "host:port" text, or an empty map.
    Q_INVOKABLE QVariantMap parseNetworkAddress(const QString& address) const;

    QString getFrequencyTag() const;
    QString getModelTag() const;
    QString getSensitivityTag() const;
    QString getDeviceTypeTag() const;
    QString getSectorTag() const;
    QString getThresholdControlTag() const;
    QString getExtrapolationTag() const;
    QString getAmplitudeThresholdTag() const;
    QString getVelocityThresholdTag() const;
};

} // namespace Properties

Q_DECLARE_METATYPE(Properties::Helper)
