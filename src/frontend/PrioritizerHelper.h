#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <gsl/pointers>

namespace oculon {
class BackendTargetsClient;
}
class LogicalZonesHelper;
class PrioritizerModel;

/// The prioritizer weights of the client, kept in their JSON form exactly as last sent or
/// received: hands the dialog a fresh model, sends what the operator confirms to every device and
/// writes the cache file on each submission, saves and loads operator files. Settings
/// synchronisation reads the weights and replaces them without sending.
class PrioritizerHelper : public QObject
{
    Q_OBJECT

public:
    /// Reads the cache file; a missing or broken one leaves the weights empty, silently. The
    /// client and the zones helper must outlive the helper.
    PrioritizerHelper(gsl::not_null<oculon::BackendTargetsClient*> client, gsl::not_null<LogicalZonesHelper*> zones,
                      const QString& cacheFile, QObject* parent = nullptr);

    QJsonObject settings() const;
    /// Replaces the weights when they differ; sends nothing, writes nothing, announces nothing.
    void setup(const QJsonObject& settings);

    /// A new model of the current weights (its initial ones while none are known), owned by the
    /// caller.
    Q_INVOKABLE QObject* model();
    /// Sends the model's weights to every device and writes them to the cache file.
    Q_INVOKABLE void submit(QObject* _model);
    /// {"ok": true} or {"ok": false, "error": text}; the helper's weights stay as they are.
    Q_INVOKABLE QVariant saveToFile(QObject* _model, QUrl filenameUrl);
    /// Replaces the model's weights by the file's; nothing is sent or cached.
    Q_INVOKABLE QVariant loadFromFile(QObject* _model, QUrl filenameUrl);

private:
    const gsl::not_null<oculon::BackendTargetsClient*> m_client;
    const gsl::not_null<LogicalZonesHelper*> m_zoneHelper;
    QString m_fileName;
    QJsonObject m_cacheSettings;
};
