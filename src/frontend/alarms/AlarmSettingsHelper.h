#pragma once

#include <core/alarm/AlarmSettings.h>

#include <QObject>

#include <gsl/pointers>

namespace oculon {
class BackendTargetsClient;
}

/// The client's alarm thresholds for QML; every change goes to every device service at once.
class AlarmSettingsHelper : public QObject
{
    Q_OBJECT
    Q_PROPERTY(double mediumThreshold READ mediumThreshold WRITE setMediumThreshold NOTIFY mediumThresholdChanged)
    Q_PROPERTY(double highThreshold READ highThreshold WRITE setHighThreshold NOTIFY highThresholdChanged)

public:
    using Settings = orvexcore::AlarmSettings;

    AlarmSettingsHelper(gsl::not_null<oculon::BackendTargetsClient*> client, const Settings& settings,
                        QObject* parent = nullptr);

    double mediumThreshold() const;
    double highThreshold() const;
    Settings settings() const;
    /// Exactly equal values change nothing; a NaN always counts as a change.
    void setMediumThreshold(double threshold);
    void setHighThreshold(double threshold);
    /// Both thresholds stored and sent once, then each changed one announced: a device never
    /// sees the new medium threshold with the old high one.
    void setSettings(const Settings& settings);
    void submit();

signals:
    void mediumThresholdChanged(double threshold);
    void highThresholdChanged(double threshold);

private:
    void changeThreshold(double Settings::*field, double threshold, void (AlarmSettingsHelper::*changed)(double));

    gsl::not_null<oculon::BackendTargetsClient*> m_client;
    Settings m_settings;
};
