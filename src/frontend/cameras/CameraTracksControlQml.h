#pragma once

#include "core/camera/Vizor.h"

#include <log/Log2>

#include <QObject>
#include <QVariantList>

#include <memory>
#include <utility>

namespace oculon {

/// QML face of the tracks a camera can follow: the list, the one it follows now, and the requests
/// to follow a given, forced or next track. Announces nothing; QML reads when it needs to. Holds
/// the facet weakly: once the camera is gone reads give nothing (the current track -1) and
/// requests only log.
class CameraTracksControlQml : public QObject
{
    Q_OBJECT

public:
    CameraTracksControlQml(std::weak_ptr<orvexcore::CameraTracksControl> control, QObject* parent);

    /// One map {"id": id} per track, in the camera's order.
    Q_INVOKABLE QVariantList getTracks() const;
    Q_INVOKABLE int getCurrentTrack() const;
    Q_INVOKABLE void setCurrentTrack(int id);
    Q_INVOKABLE void setForcingTrack(int id);
    Q_INVOKABLE void setNextTrack();

signals:
    /// Declared for QML; nothing emits it.
    void controlFiltersChanged();

private:
    void connectToControl();

    /// Calls \a method on the camera with \a args while the camera lives; logs that \a methodName
    /// reached a deleted camera otherwise.
    template<typename Method, typename... Args>
    void invokeControl(Method method, const char* methodName, Args&&... args)
    {
        if (const auto control = m_control.lock()) {
            ((*control).*method)(std::forward<Args>(args)...);
            return;
        }
        APPKIT_LOG(appkit::logger::SeverityLevel::Error)
            << "Failed to invoke '" << methodName << "' for deleted camera";
    }

    const std::weak_ptr<orvexcore::CameraTracksControl> m_control;
};

} // namespace oculon
