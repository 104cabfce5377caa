#pragma once

#include <QSharedMemory>
#include <QString>
#include <QSystemSemaphore>

namespace appkit {

/// Keeps a second copy of the client from running beside the first on one machine. While an
/// instance runs it holds exclusive locks on the file "<key>.lock" of its lock folder and on the
/// folder that holds the lock folder, which the kernel gives up when the process ends however it
/// ends, and a one-byte shared memory segment "<key>_mem"; the system semaphore "<key>_sem" makes
/// testing, creating and dropping the segment atomic across processes.
///
/// A start takes the guard only when it gets both locks, and an instance holds both until it ends.
/// So while an instance lives, every later start over the same lock folder is refused, whatever
/// happened to the key files in the temporary folder, to the lock file or to the lock folder
/// (removed, replaced, made again), as long as the folder above the lock folder stays; once the
/// instance has ended, however it ended, nothing of it refuses a start.
class QtMemoryAppSentinel
{
public:
    /// Builds the names, the lock file's in \a lockDirectory, whose parent folder is locked too,
    /// and removes a segment left behind by an instance that was killed.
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
    /// Takes the exclusive lock on \a path, opened with \a openFlags, into \a descriptor unless
    /// this guard holds it already; false, with the reason set, when it cannot.
    bool lock(const QString& path, int openFlags, int& descriptor);
    /// Frees a segment that no live instance holds; the caller holds the semaphore.
    void removeAbandonedSegment();
    void release();

    QString m_memoryLockKey;
    QString m_sharedMemoryKey;
    QString m_lockFilePath;
    QString m_lockParentPath;
    QSystemSemaphore m_memoryLock;
    QSharedMemory m_sharedMemory;
    int m_lockFile = -1;
    int m_lockParent = -1;
    bool m_heldElsewhere = false;
    QString m_error;
};

} // namespace appkit
