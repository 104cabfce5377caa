#pragma once

#include <QSharedMemory>
#include <QString>
#include <QSystemSemaphore>

namespace appkit {

/// Keeps a second copy of the client from running beside the first on one machine. A one-byte
/// shared memory segment "<key>_mem" exists while an instance runs; the system semaphore
/// "<key>_sem" makes testing, creating and dropping it atomic across processes.
class QtMemoryAppSentinel
{
public:
    /// Builds both names and removes a segment left behind by an instance that was killed.
    explicit QtMemoryAppSentinel(const QString& key);
    ~QtMemoryAppSentinel();

    QtMemoryAppSentinel(const QtMemoryAppSentinel&) = delete;
    QtMemoryAppSentinel& operator=(const QtMemoryAppSentinel&) = delete;

    /// True when this process now owns the segment.
    bool tryToLock();

    /// Why the last tryToLock() failed: true when the segment already existed, that is, another
    /// instance runs; false for any other failure.
    bool heldByAnotherInstance() const { return m_heldElsewhere; }
    /// Qt's text for the last failure of tryToLock().
    QString errorString() const { return m_error; }

private:
    /// Frees a segment that no live instance holds; the caller holds the semaphore.
    void removeAbandonedSegment();
    void release();

    QString m_memoryLockKey;
    QString m_sharedMemoryKey;
    QSystemSemaphore m_memoryLock;
    QSharedMemory m_sharedMemory;
    bool m_heldElsewhere = false;
    QString m_error;
};

} // namespace appkit
