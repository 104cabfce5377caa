#include <relvo/Reproducer>

#include "GstReproducerPrivate.h"

namespace orvex {
namespace archive {
namespace rtp {

Reproducer::Reproducer(const std::string& hostname, unsigned port, const std::string& path, BufferStoragePtr storage,
                       StartedCallback startedCallback, StoppedCallback stoppedCallback)
    : m_private(std::make_unique<GstReproducerPrivate>(hostname, port, path, std::move(storage),
                                                       std::move(startedCallback), std::move(stoppedCallback)))
{ }

Reproducer::~Reproducer() = default;

void Reproducer::start()
{
    m_private->start();
}

void Reproducer::stop()
{
    m_private->stop();
}

void Reproducer::seek(TimeStamp timestamp)
{
    m_private->initCaps();
    m_private->seek(timestamp);
}

void Reproducer::pause() { }

int Reproducer::boundPort() const
{
    return m_private->boundPort();
}

} // namespace rtp
} // namespace archive
} // namespace orvex
