#pragma once

#include "frontend/CommonSettings.h"
#include "frontend/ManualModeWatcher.h"

#include <gsl/pointers>

#include <QObject>

namespace oculon {

/// The QML singleton "CommonSettings": edits the common settings record inside the main
/// preferences and hands every new manual mode timeout to the supervisor at once.
class CommonSettingsQml : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int manualModeTimeout READ manualModeTimeout WRITE setManualModeTimeout NOTIFY manualModeTimeoutChanged)

public:
    CommonSettingsQml(gsl::not_null<CommonSettings*> settings, gsl::not_null<ManualModeWatcher*> manualModeWatcher,
                      QObject* parent);
    ~CommonSettingsQml() override;

    int manualModeTimeout() const;
    void setManualModeTimeout(int timeout);

signals:
    void manualModeTimeoutChanged(int timeout);

private:
    gsl::not_null<CommonSettings*> m_settings;
    gsl::not_null<ManualModeWatcher*> m_manualModeWatcher;
};

} // namespace oculon
