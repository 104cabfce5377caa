#pragma once

#include <core/devices/DeviceManager.h>
#include <core/properties/RecordsPlayer.h>

#include <gsl/pointers>

#include <QAbstractListModel>
#include <QList>
#include <QString>

/// The devices whose radar record player the client has enabled, in the order of enabling, each
/// with the last command recorded for it and its repeat flag; one row may be the current one, on
/// which the controller's commands act. The current row follows its device when rows before it
/// go, and a removed current row leaves none, so a command never reaches a device not picked.
class RecordsPlayerModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(RecordsPlayer::Commands command READ command WRITE setCommand NOTIFY commandChanged)
    Q_PROPERTY(bool repeatEnabled READ repeatEnabled WRITE setRepeatEnabled NOTIFY repeatEnabledChanged)
    Q_PROPERTY(bool isPlayerDirSet READ isPlayerDirSet NOTIFY playerDirSet)

public:
    struct RadarPlayerData
    {
        QString uid;
        RecordsPlayer::Commands currCmd = RecordsPlayer::STOP;
        bool repeatEnabled = false;
    };

    /// The registry must outlive the model.
    RecordsPlayerModel(gsl::not_null<orvexcore::DeviceManager*> deviceManager, QObject* parent);
    ~RecordsPlayerModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    /// The device's name for the display role.
    QVariant data(const QModelIndex& index, int role) const override;

    /// Appends a row (command STOP, repeat off); false when the device has one already.
    bool enablePlayer(const QString& uid);
    void disablePlayer(const QString& uid);
    /// The current row's device, empty when there is no current row.
    QString uid() const;
    /// DISABLE when the device has no row.
    RecordsPlayer::Commands command(const QString& uid) const;

    Q_INVOKABLE bool isPlayerEnabled(QString uid) const;
    Q_INVOKABLE bool isPlayerDirSet() const;
    /// The current row's command, DISABLE when there is no current row.
    Q_INVOKABLE RecordsPlayer::Commands command() const;
    /// Makes \a idx the current row (negative: none); an index past the rows changes nothing.
    Q_INVOKABLE void setIndex(int idx);

    void setCommand(RecordsPlayer::Commands command);
    bool repeatEnabled() const;
    void setRepeatEnabled(bool enabled);

signals:
    void commandChanged(RecordsPlayer::Commands cmd);
    void repeatEnabledChanged(bool enabled);
    void playerDirSet();
    /// A device with a row took its service's id; the row has moved to it already.
    void uidChanged(const QString& previous, const QString& current);

private:
    int find(const QString& uid) const;
    bool hasCurrent() const;
    void onIdChanged(const QString& previous, const QString& current);

    gsl::not_null<orvexcore::DeviceManager*> m_deviceManager;
    QList<RadarPlayerData> m_playerData;
    int m_currentIdx = -1;
};
