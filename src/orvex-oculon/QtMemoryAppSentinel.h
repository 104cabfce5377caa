#pragma once

#include <QSharedMemory>
#include <QString>
#include <QSystemSemaphore>

namespace appkit {

/// Keeps a second copy of the client from running beside the first on one machine. While an
/// instance runs it holds an exclusive lock on the file "<key>.lock" of a folder of its own, which
/// the kernel gives up when the process ends however it ends, and a one-byte shared memory segment
/// "<key>_mem"; the system semaphore "<key>_sem" makes testing, creating and dropping them atomic
/// across processes.
class QtMemoryAppSentinel
{
public:
    /// Builds the names, the lock file's in \a lockDirectory, and removes a segment left behind by
    /// an instance that was killed.
    QtMemoryAppSentinel(const QString& key, const QString& lockDirectory);
    ~QtMemoryAppSentinel();

    QtMemoryAppSentinel(const QtMemoryAppSentinel&) = delete;
    QtMemoryAppSentinel& operator=(const QtMemoryAppSentinel&) = delete;

    /// True when this process now holds the lock, and the segment unless a process that is no
    /// instance still holds that.
    bool tryToLock();

    /// Why the last tryToLock() failed: true when another instance holds the lock; false for any
    /// other failure.
    bool heldByAnotherInstance() const { return m_heldElsewhere; }
    /// The text of the last failure of tryToLock().
    QString errorString() const { return m_error; }

private:
    /// Takes the lock file's lock; false, with the reason set, when it cannot.
    bool lockFile();
    /// Frees a segment that no live instance holds; the caller holds the semaphore.
    void removeAbandonedSegment();
    void release();

    QString m_memoryLockKey;
    QString m_sharedMemoryKey;
    QString m_lockFilePath;
    QSystemSemaphore m_memoryLock;
    QSharedMemory m_sharedMemory;
    int m_lockFile = -1;
    bool m_heldElsewhere = false;
    QString m_error;
};

} // namespace appkit
