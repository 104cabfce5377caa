#include "MemoryStorage.h"

#include <cstring>

namespace zelttest {

int MemoryStorage::State::count(const QString& call) const
{
    std::lock_guard<std::mutex> lock(mutex);
    return calls.count(call);
}

std::vector<MemoryStorage::Stored> MemoryStorage::State::copy() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return buffers;
}

size_t MemoryStorage::State::size() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return buffers.size();
}

MemoryStorage::MemoryStorage(std::shared_ptr<State> state)
    : m_state(std::move(state))
{ }

MemoryStorage::~MemoryStorage()
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->destroyed = true;
}

void MemoryStorage::called(const char* name)
{
    m_state->calls << QString::fromLatin1(name);
}

std::string MemoryStorage::getCaps()
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    called("getCaps");
    return m_state->caps;
}

void MemoryStorage::setCaps(const std::string& caps)
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    called("setCaps");
    m_state->caps = caps;
}

void MemoryStorage::addBuffer(const Buffer& buffer)
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    called("addBuffer");
    m_state->buffers.push_back(Stored {buffer.timestamp, buffer.presentation,
                                       std::string(reinterpret_cast<const char*>(buffer.data), size_t(buffer.size))});
}

void MemoryStorage::seek(TimeStamp timestamp)
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    called("seek");
    m_state->readPosition = size_t(timestamp);
}

std::optional<MemoryStorage::TimeStamp> MemoryStorage::currentTimeStamp()
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    called("currentTimeStamp");
    if (m_state->readPosition >= m_state->buffers.size())
        return std::nullopt;
    return TimeStamp(m_state->readPosition);
}

MemoryStorage::Result MemoryStorage::getNewBufferSize(std::int32_t& size)
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    called("getNewBufferSize");
    if (m_state->readPosition >= m_state->buffers.size())
        return Result::NoData;
    size = std::int32_t(m_state->buffers[m_state->readPosition].bytes.size());
    return Result::Ok;
}

MemoryStorage::Result MemoryStorage::getNewBuffer(Buffer& buffer)
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    called("getNewBuffer");
    if (m_state->readPosition >= m_state->buffers.size())
        return Result::NoData;
    const Stored& stored = m_state->buffers[m_state->readPosition++];
    if (std::int32_t(stored.bytes.size()) != buffer.size)
        return Result::Error;
    std::memcpy(buffer.data, stored.bytes.data(), stored.bytes.size());
    buffer.timestamp = stored.timestamp;
    buffer.presentation = stored.presentation;
    return Result::Ok;
}

} // namespace zelttest
