#pragma once

#include <relvo/BufferStorage>

#include <QStringList>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace zelttest {

/// A storage in memory whose state outlives it, so that a test sees what was called after the
/// library object that owned it is gone.
class MemoryStorage : public orvex::archive::rtp::BufferStorage
{
public:
    struct Stored
    {
        TimeStamp timestamp = 0;
        TimeStamp presentation = 0;
        std::string bytes;
    };

    struct State
    {
        mutable std::mutex mutex;
        std::string caps;
        std::vector<Stored> buffers;
        /// Every call by name ("setCaps", "addBuffer", "getCaps", "seek", ...), in order.
        QStringList calls;
        size_t readPosition = 0;
        bool destroyed = false;

        int count(const QString& call) const;
        std::vector<Stored> copy() const;
        size_t size() const;
    };

    explicit MemoryStorage(std::shared_ptr<State> state);
    ~MemoryStorage() override;

    std::string getCaps() override;
    void setCaps(const std::string& caps) override;
    void addBuffer(const Buffer& buffer) override;
    /// Positions at the buffer with that index.
    void seek(TimeStamp timestamp) override;
    /// The index of the read position, while it is inside the buffers.
    std::optional<TimeStamp> currentTimeStamp() override;
    Result getNewBufferSize(std::int32_t& size) override;
    Result getNewBuffer(Buffer& buffer) override;

private:
    void called(const char* name);
    std::shared_ptr<State> m_state;
};

} // namespace zelttest
