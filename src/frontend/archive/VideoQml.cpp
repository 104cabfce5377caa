#include "frontend/archive/VideoQml.h"

#include <log/Log2>

namespace orvex {
namespace archive {
namespace frontend {

using appkit::logger::SeverityLevel;

VideoQml::VideoQml(std::weak_ptr<core::Video> video, QObject* parent)
    : QObject(parent)
    , m_video(std::move(video))
{
    connectToControl();
}

VideoQml::~VideoQml() = default;

bool VideoQml::playing() const
{
    return m_playing;
}

QObject* VideoQml::source() const
{
    if (const auto video = m_video.lock())
        return video->source();
    APPKIT_LOG(SeverityLevel::Error) << "Failed to get source for deleted video";
    return nullptr;
}

void VideoQml::play()
{
    if (const auto video = m_video.lock())
        video->play();
    else
        APPKIT_LOG(SeverityLevel::Error) << "Failed to 'play' for deleted video";
}

void VideoQml::stop()
{
    if (const auto video = m_video.lock())
        video->stop();
    else
        APPKIT_LOG(SeverityLevel::Error) << "Failed to 'stop' for deleted video";
}

void VideoQml::connectToControl()
{
    const auto video = m_video.lock();
    if (!video) {
        APPKIT_LOG(SeverityLevel::Error) << "Failed to create adapter for deleted video";
        return;
    }
    connect(video->videoSignals(), &core::VideoSignals::playingChanged, this, [this](bool playing) {
        m_playing = playing;
        emit playingChanged(playing);
    });
}

} // namespace frontend
} // namespace archive
} // namespace orvex
