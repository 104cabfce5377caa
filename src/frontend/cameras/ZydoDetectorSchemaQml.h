#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

namespace oculon {

/// The choices and ranges of the camera tracker's detector parameters, as the site's detector
/// allows them: the whole JSON schema file as a map, read once when the object is made. A file
/// that is missing or unreadable leaves the schema empty; the settings pages then offer no
/// choices and keep their controls' own bounds.
class ZydoDetectorSchemaQml : public QObject
{
    Q_OBJECT

public:
    ZydoDetectorSchemaQml(const QString& path, QObject* parent);

    Q_INVOKABLE QVariantMap params() const;

private:
    QVariantMap m_params;
};

} // namespace oculon
