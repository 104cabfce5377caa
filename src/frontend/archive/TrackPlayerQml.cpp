#include "frontend/archive/TrackPlayerQml.h"

namespace orvex {
namespace archive {
namespace frontend {

TrackPlayerQml::TrackPlayerQml(std::weak_ptr<core::Player> player, std::weak_ptr<core::Video> video,
                               gsl::not_null<core::Provider*> archiveProvider,
                               gsl::not_null<zelt::rest::HttpWsConnection*> connection,
                               gsl::not_null<orvexcore::DeviceAuthentication*> authentication, bool connectOnStartup,
                               QObject* parent)
    : QObject(parent)
    , m_adapteePlayer(std::move(player))
    , m_adapteeVideo(std::move(video))
    , m_connection(new AuthConnectionQml(connection, authentication, connectOnStartup, this))
{
    if (const auto livePlayer = m_adapteePlayer.lock())
        m_player = new PlayerQml(livePlayer, this);
    if (const auto liveVideo = m_adapteeVideo.lock())
        m_video = new VideoQml(liveVideo, this);
    m_segmentsProvider = new SegmentsProviderQml(archiveProvider, this);
}

TrackPlayerQml::~TrackPlayerQml() = default;

AuthConnectionQml* TrackPlayerQml::connection() const
{
    return m_connection;
}

PlayerQml* TrackPlayerQml::player() const
{
    return m_player;
}

VideoQml* TrackPlayerQml::video() const
{
    return m_video;
}

SegmentsProviderQml* TrackPlayerQml::segmentsProvider() const
{
    return m_segmentsProvider;
}

} // namespace frontend
} // namespace archive
} // namespace orvex
