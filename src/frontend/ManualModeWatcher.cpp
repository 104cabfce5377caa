#include "ManualModeWatcher.h"

#include <algorithm>
#include <limits>

namespace oculon {

ManualModeWatcher::ManualModeWatcher(QObject* parent)
    : QObject(parent)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &ManualModeWatcher::expired);
}

void ManualModeWatcher::restart()
{
    if (m_timer.isActive())
        m_timer.start();
}

void ManualModeWatcher::setTimeout(int timeout)
{
    if (timeout >= 0) {
        // A timeout read from the preference file may be any integer: cap the interval instead
        // of letting the product overflow.
        const qint64 interval = static_cast<qint64>(timeout) * 1000;
        m_timer.setInterval(static_cast<int>(std::min<qint64>(interval, std::numeric_limits<int>::max())));
        m_enabled = true;
    } else {
        m_enabled = false;
    }
    updateTimerState();
}

void ManualModeWatcher::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    updateTimerState();
}

void ManualModeWatcher::updateTimerState()
{
    if (m_active && m_enabled) {
        if (!m_timer.isActive())
            m_timer.start();
    } else if (m_timer.isActive()) {
        m_timer.stop();
    }
}

} // namespace oculon
