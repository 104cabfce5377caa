#pragma once

#include <core/zones/GeoZoneProvider.h>

#include <QObject>
#include <QUrl>
#include <QVariant>

#include <gsl/pointers>

#include <functional>

namespace oculon {
class BackendGeoZonesClient;
}

class GeoZoneEditorModel;
class LogicalZoneTypesModel;

/// The QML side of one zone editing screen: an edit copy of a provider's list, its editor model,
/// zone files, and the submit that sends the copy to the devices and hands it to the provider.
class GeoZoneHelper : public QObject
{
    Q_OBJECT

public:
    using Provider = gsl::not_null<oculon::GeoZoneProvider*>;
    using Client = gsl::not_null<oculon::BackendGeoZonesClient*>;
    using Zones = oculon::SharedGeoZones;
    using FileAction = std::function<void(const QString& filename)>;

    ~GeoZoneHelper() override;

    Q_INVOKABLE QObject* zoneModel() const;
    /// Takes a new edit copy from the provider; unsubmitted changes are dropped.
    Q_INVOKABLE virtual void init() = 0;
    Q_INVOKABLE virtual void submit() = 0;
    /// {"ok": true}, or {"ok": false, "error": text}.
    Q_INVOKABLE QVariant saveToFile(const QUrl& filenameUrl);
    /// Replaces the edit copy only when the whole file reads.
    Q_INVOKABLE QVariant loadFromFile(const QUrl& filenameUrl);

    virtual void forceUpdateModels();

    static QVariant save(const QUrl& filenameUrl, const FileAction& handler);
    static QVariant load(const QUrl& filenameUrl, const FileAction& handler);
    static QVariant safeCall(const FileAction& handler, const QUrl& filenameUrl, const QString& err);

protected:
    GeoZoneHelper(Provider provider, Client client, const oculon::GeoZoneTag& zonesTag, QObject* parent);

    /// A new edit copy from the provider, handed to the editor model.
    void takeEditCopy();
    /// Sends the copy with \a send (logging a failure with \a what) and hands it to the provider.
    void submitZones(const std::function<void(const QJsonObject&)>& send, const char* what);

    Provider m_provider;
    Client m_client;
    GeoZoneEditorModel* m_model = nullptr;
    oculon::GeoZoneTag m_zonesTag;
    Zones m_zones;
};

class BlankZoneHelper : public GeoZoneHelper
{
    Q_OBJECT

public:
    BlankZoneHelper(Provider provider, Client client, QObject* parent = nullptr);
    void init() override;
    void submit() override;
};

class LogicalZonesHelper : public GeoZoneHelper
{
    Q_OBJECT

public:
    LogicalZonesHelper(Provider provider, Client client, QObject* parent = nullptr);
    void init() override;
    void submit() override;
    void forceUpdateModels() override;

    Q_INVOKABLE QObject* typesModel() const;

private:
    LogicalZoneTypesModel* m_typesModel = nullptr;
};

/// The archive search area: edited as blank zones, never sent to the devices.
class ArchiveZoneHelper : public GeoZoneHelper
{
    Q_OBJECT

public:
    ArchiveZoneHelper(Provider provider, Client client, QObject* parent = nullptr);
    void init() override;
    void submit() override;
};
