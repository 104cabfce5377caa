#pragma once

#include "frontend/backend/BackendClient.h"
#include "frontend/player/RecordsPlayerModel.h"

#include <gsl/pointers>

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <map>

/// The operator's commands to the radar record players of the device services. Enabling and
/// disabling a player adds and removes its device's row of the model; play, pause, stop and
/// repeat act on the model's current row and record the new state there as soon as the command
/// is sent. Keeps the sources of the last sources answer and the source last set per device.
/// Nothing throws into QML: a failing step is logged and the operation returns.
class RecordsPlayerController : public QObject
{
    Q_OBJECT

public:
    /// The client and the model must outlive the controller.
    RecordsPlayerController(gsl::not_null<oculon::BackendPlayerClient*> client, RecordsPlayerModel* model,
                            QObject* parent);
    ~RecordsPlayerController() override;

    /// Adds the device's row, enables its player and asks for its sources; nothing for a device
    /// that has a row.
    Q_INVOKABLE void enable(QString uid);
    /// Stops the player unless it is stopped, disables it and removes the row.
    Q_INVOKABLE void disable(QString uid);
    Q_INVOKABLE void setSource(QString uid, QString source);
    /// The text last given to setSource for the device, empty when none.
    Q_INVOKABLE QString currentSource(QString uid);
    Q_INVOKABLE QList<QUrl> sources();
    Q_INVOKABLE void play();
    Q_INVOKABLE void pause();
    Q_INVOKABLE void stop();
    Q_INVOKABLE void enableRepeat(bool enabled);

signals:
    void sourcesUpdated(QList<QUrl> sources);
    void playing();
    void stopped();

private:
    void onSources(const QList<QUrl>& sources);

    gsl::not_null<oculon::BackendPlayerClient*> m_client;
    RecordsPlayerModel* m_model;
    std::map<QString, QString> m_currentSources;
    QList<QUrl> m_sources;
};
