#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <gsl/pointers>

namespace orvexcore {
class DeviceManager;
}

/// The classifier dialog's back end: a model of a radar's current classifier parameters, the
/// submission of an edited model to that radar, and operator files. Keeps no state of its own;
/// every model carries its device's identifier in the property "id".
class ClassifierHelper : public QObject
{
    Q_OBJECT

public:
    /// The registry must outlive the helper.
    explicit ClassifierHelper(gsl::not_null<orvexcore::DeviceManager*> deviceManager, QObject* parent = nullptr);

    /// A new model owned by the caller, or none (logged) for a device the registry lacks.
    Q_INVOKABLE QObject* model(QString id);
    /// Sends the model's whole object to its device's radar; nothing for a device that is gone.
    Q_INVOKABLE void submit(QObject* model);
    /// {"ok": true} or {"ok": false, "error": text}.
    Q_INVOKABLE QVariant saveToFile(QObject* model, QUrl filenameUrl);
    /// Replaces the model's object by the file's units and name; a failed load changes nothing.
    Q_INVOKABLE QVariant loadFromFile(QObject* model, QUrl filenameUrl);

private:
    const gsl::not_null<orvexcore::DeviceManager*> m_deviceManager;
};
