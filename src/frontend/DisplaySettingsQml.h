#pragma once

#include "frontend/radar/RadarLayersQml.h"

#include <QObject>
#include <QUrl>
#include <QVariant>

/// The object behind a display settings window: the radar layers adapter of one map, and the
/// export and import of its switches to a JSON file the operator picks. The main and the archive
/// window write the same key, so a file saved from one loads into the other.
class DisplaySettingsQml : public QObject
{
    Q_OBJECT
    Q_PROPERTY(oculon::RadarLayersQml* radarLayers READ radarLayers WRITE setRadarLayers NOTIFY radarLayersChanged)

public:
    DisplaySettingsQml(oculon::RadarLayersQml* radarLayers, QObject* parent);

    oculon::RadarLayersQml* radarLayers() const;
    void setRadarLayers(oculon::RadarLayersQml* radarLayers);

    /// {"ok": true}, or {"ok": false, "error": text} with the text logged at Warning.
    Q_INVOKABLE QVariant saveToFile(const QUrl& filenameUrl);
    /// The same result; on success all seven switches take the file's values, on failure none
    /// changes.
    Q_INVOKABLE QVariant loadFromFile(const QUrl& filenameUrl);

signals:
    void radarLayersChanged();

private:
    oculon::RadarLayersQml* m_radarLayers;
};
