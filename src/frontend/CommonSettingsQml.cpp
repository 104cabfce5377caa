#include "CommonSettingsQml.h"

namespace oculon {

CommonSettingsQml::CommonSettingsQml(gsl::not_null<CommonSettings*> settings,
                                     gsl::not_null<ManualModeWatcher*> manualModeWatcher, QObject* parent)
    : QObject(parent)
    , m_settings(settings)
    , m_manualModeWatcher(manualModeWatcher)
{
}

CommonSettingsQml::~CommonSettingsQml() = default;

int CommonSettingsQml::manualModeTimeout() const
{
    return m_settings->manualModeTimeout;
}

void CommonSettingsQml::setManualModeTimeout(int timeout)
{
    if (timeout == m_settings->manualModeTimeout)
        return;
    m_settings->manualModeTimeout = timeout;
    emit manualModeTimeoutChanged(timeout);
    m_manualModeWatcher->setTimeout(timeout);
}

} // namespace oculon
