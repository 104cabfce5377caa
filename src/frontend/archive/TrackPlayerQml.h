#pragma once

#include "frontend/archive/AuthConnectionQml.h"
#include "frontend/archive/PlayerQml.h"
#include "frontend/archive/SegmentsProviderQml.h"
#include "frontend/archive/VideoQml.h"

#include <core/archive/Player.h>
#include <core/archive/Provider.h>
#include <core/archive/Video.h>

#include <QObject>

#include <memory>

namespace orvex {
namespace archive {
namespace frontend {

/// The archive window's playback bundle: the connection control, the player, the video and the
/// recorded segments, each made here as a child. Player or video already gone leave theirs null.
class TrackPlayerQml : public QObject
{
    Q_OBJECT
    Q_PROPERTY(orvex::archive::frontend::AuthConnectionQml* connection READ connection CONSTANT)
    Q_PROPERTY(orvex::archive::frontend::PlayerQml* player READ player CONSTANT)
    Q_PROPERTY(orvex::archive::frontend::VideoQml* video READ video CONSTANT)
    Q_PROPERTY(orvex::archive::frontend::SegmentsProviderQml* segmentsProvider READ segmentsProvider CONSTANT)

public:
    TrackPlayerQml(std::weak_ptr<core::Player> player, std::weak_ptr<core::Video> video,
                   gsl::not_null<core::Provider*> archiveProvider,
                   gsl::not_null<zelt::rest::HttpWsConnection*> connection,
                   gsl::not_null<orvexcore::DeviceAuthentication*> authentication, bool connectOnStartup,
                   QObject* parent = nullptr);
    ~TrackPlayerQml() override;

    AuthConnectionQml* connection() const;
    PlayerQml* player() const;
    VideoQml* video() const;
    SegmentsProviderQml* segmentsProvider() const;

private:
    const std::weak_ptr<core::Player> m_adapteePlayer;
    const std::weak_ptr<core::Video> m_adapteeVideo;
    AuthConnectionQml* m_connection;
    PlayerQml* m_player = nullptr;
    VideoQml* m_video = nullptr;
    SegmentsProviderQml* m_segmentsProvider;
};

} // namespace frontend
} // namespace archive
} // namespace orvex
