#include "QtMemoryAppSentinel.h"

namespace appkit {

QtMemoryAppSentinel::QtMemoryAppSentinel(const QString& key)
    : m_memoryLockKey(key + QStringLiteral("_sem"))
    , m_sharedMemoryKey(key + QStringLiteral("_mem"))
    , m_memoryLock(m_memoryLockKey, 1, QSystemSemaphore::Open)
    , m_sharedMemory(m_sharedMemoryKey)
{
    m_memoryLock.acquire();
    removeAbandonedSegment();
    m_memoryLock.release();
}

QtMemoryAppSentinel::~QtMemoryAppSentinel()
{
    release();
}

bool QtMemoryAppSentinel::tryToLock()
{
    m_memoryLock.acquire();
    bool created = m_sharedMemory.create(1, QSharedMemory::ReadWrite);
    if (!created && m_sharedMemory.error() == QSharedMemory::AlreadyExists) {
        // The segment is named through a key file, by the file's inode. Where the file was removed
        // under an instance that was later killed (by an instance of another IPC namespace that
        // shares the temporary folder, say), the construction found no file and so no segment;
        // the file made again since, on the same inode, names that abandoned segment once more.
        removeAbandonedSegment();
        created = m_sharedMemory.create(1, QSharedMemory::ReadWrite);
    }
    m_heldElsewhere = !created && m_sharedMemory.error() == QSharedMemory::AlreadyExists;
    m_error = created ? QString() : m_sharedMemory.errorString();
    m_memoryLock.release();
    if (!created)
        release();
    return created;
}

void QtMemoryAppSentinel::removeAbandonedSegment()
{
    // Where a segment outlives a crashed owner, attaching and detaching as its last user frees
    // it; a live instance stays attached, so its segment survives this.
    QSharedMemory fixer(m_sharedMemoryKey);
    fixer.attach();
}

void QtMemoryAppSentinel::release()
{
    m_memoryLock.acquire();
    if (m_sharedMemory.isAttached())
        m_sharedMemory.detach();
    m_memoryLock.release();
}

} // namespace appkit
