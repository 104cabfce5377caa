#pragma once

#include <QObject>
#include <QTimer>

namespace oculon {

/// Ends the operator's manual mode after a set time. The countdown runs exactly while a timeout
/// is configured (zero or more seconds) and manual mode is active; it only announces the end,
/// switching manual mode off is the receiver's business.
class ManualModeWatcher : public QObject
{
    Q_OBJECT

public:
    explicit ManualModeWatcher(QObject* parent);

signals:
    void expired();

public slots:
    /// Starts a running countdown again from its full length; does nothing otherwise.
    void restart();
    /// \a timeout in seconds; a negative value disables the countdown.
    void setTimeout(int timeout);
    void setActive(bool active);

private:
    void updateTimerState();

    QTimer m_timer;
    bool m_enabled = false;
    bool m_active = false;
};

} // namespace oculon
