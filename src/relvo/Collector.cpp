#include <relvo/Collector>

#include "GstCollectorPrivate.h"

namespace orvex {
namespace archive {
namespace rtp {

BufferStorage::~BufferStorage() = default;

Collector::Collector(const QString& name, zelt::gst::RtspProtocols::Protocols protocols,
                     const zelt::net::StableLinkPolicySettings& linkPolicySettings, BufferStoragePtr storage,
                     StartedCallback startedCallback, StoppedCallback stoppedCallback)
    : m_private(std::make_unique<GstCollectorPrivate>(name, protocols, linkPolicySettings, std::move(storage),
                                                      std::move(startedCallback), std::move(stoppedCallback)))
{ }

Collector::~Collector() = default;

void Collector::setUrl(const char* url)
{
    m_private->setUrl(url);
}

void Collector::start()
{
    m_private->start();
}

void Collector::stop()
{
    m_private->stop();
}

} // namespace rtp
} // namespace archive
} // namespace orvex
