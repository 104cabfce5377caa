#pragma once

#include "frontend/backend/BackendClient.h"

#include <core/tracks/FiltrationSettings.h>

#include <QObject>
#include <QString>

/// The client's one copy of the target filtration settings: QML edits it, every edit goes to all
/// devices at once, and the copy survives restarts in its cache file (read at construction,
/// written at destruction). Settings synchronisation reads it and replaces it without sending.
class FilterHelper : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int minMeasuresCount READ minMeasuresCount WRITE setMinMeasuresCount)

public:
    using Settings = orvexcore::FiltrationSettings;

    /// The client must outlive the helper.
    FilterHelper(oculon::BackendTargetsClient* client, const QString& cacheFileName, QObject* parent = nullptr);
    /// Writes the cache file.
    ~FilterHelper() override;

    Settings settings() const;
    /// Replaces the settings when they differ; sends nothing, writes nothing, announces nothing.
    void setup(const Settings& settings);

    int minMeasuresCount() const;
    /// Stores the count and sends the settings, also when the count did not change.
    void setMinMeasuresCount(int count);

    /// A new snapshot of the class switches, owned by the caller.
    Q_INVOKABLE QObject* model() const;
    /// Takes the class switches of a model that model() returned and sends the settings.
    Q_INVOKABLE void submit(QObject* model);
    /// False for a zone type without an entry; creates none.
    Q_INVOKABLE bool checkStartPosition(int zoneType) const;
    Q_INVOKABLE bool checkCurrentPosition(int zoneType) const;
    /// Creates the zone type's entry when needed, sets the flag and sends the settings.
    Q_INVOKABLE void setCheckStartPosition(int zoneType, bool checkStartPosition);
    Q_INVOKABLE void setCheckCurrentPosition(int zoneType, bool checkCurrentPosition);

    /// Writes the cache file now, as the destructor does.
    void save() const;

private:
    void load();
    void send() const;

    oculon::BackendTargetsClient* m_client;
    QString m_fileName;
    Settings m_filtrationSettings;
    /// Set when an unreadable cache file could not be set aside: it is never written over.
    bool m_saveBlocked = false;
};
