#include "frontend/alarms/AlarmSettingsHelper.h"

#include "frontend/backend/BackendClient.h"

AlarmSettingsHelper::AlarmSettingsHelper(gsl::not_null<oculon::BackendTargetsClient*> client,
                                         const Settings& settings, QObject* parent)
    : QObject(parent)
    , m_client(client)
    , m_settings(settings)
{ }

double AlarmSettingsHelper::mediumThreshold() const
{
    return m_settings.mediumThreshold;
}

double AlarmSettingsHelper::highThreshold() const
{
    return m_settings.highThreshold;
}

AlarmSettingsHelper::Settings AlarmSettingsHelper::settings() const
{
    return m_settings;
}

void AlarmSettingsHelper::setMediumThreshold(double threshold)
{
    changeThreshold(&Settings::mediumThreshold, threshold, &AlarmSettingsHelper::mediumThresholdChanged);
}

void AlarmSettingsHelper::setHighThreshold(double threshold)
{
    changeThreshold(&Settings::highThreshold, threshold, &AlarmSettingsHelper::highThresholdChanged);
}

void AlarmSettingsHelper::changeThreshold(double Settings::*field, double threshold,
                                          void (AlarmSettingsHelper::*changed)(double))
{
    if (threshold == m_settings.*field)
        return;
    m_settings.*field = threshold;
    m_client->setAlarmSettings(m_settings);
    emit(this->*changed)(threshold);
}

void AlarmSettingsHelper::setSettings(const Settings& settings)
{
    const bool mediumChanged = !(settings.mediumThreshold == m_settings.mediumThreshold);
    const bool highChanged = !(settings.highThreshold == m_settings.highThreshold);
    if (!mediumChanged && !highChanged)
        return;
    m_settings = settings;
    m_client->setAlarmSettings(m_settings);
    if (mediumChanged)
        emit mediumThresholdChanged(m_settings.mediumThreshold);
    if (highChanged)
        emit highThresholdChanged(m_settings.highThreshold);
}

void AlarmSettingsHelper::submit()
{
    m_client->setAlarmSettings(m_settings);
}
