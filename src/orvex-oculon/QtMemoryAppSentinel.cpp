#include "QtMemoryAppSentinel.h"

namespace appkit {

QtMemoryAppSentinel::QtMemoryAppSentinel(const QString& key)
    : m_memoryLockKey(key + QStringLiteral("_sem"))
    , m_sharedMemoryKey(key + QStringLiteral("_mem"))
    , m_memoryLock(m_memoryLockKey, 1, QSystemSemaphore::Open)
    , m_sharedMemory(m_sharedMemoryKey)
{
    m_memoryLock.acquire();
    {
        // Where a segment outlives a crashed owner, attaching and detaching as its last user
        // frees it; a live instance stays attached, so its segment survives this.
        QSharedMemory fixer(m_sharedMemoryKey);
        fixer.attach();
    }
    m_memoryLock.release();
}

QtMemoryAppSentinel::~QtMemoryAppSentinel()
{
    release();
}

bool QtMemoryAppSentinel::tryToLock()
{
    m_memoryLock.acquire();
    const bool created = m_sharedMemory.create(1, QSharedMemory::ReadWrite);
    m_heldElsewhere = !created && m_sharedMemory.error() == QSharedMemory::AlreadyExists;
    m_error = created ? QString() : m_sharedMemory.errorString();
    m_memoryLock.release();
    if (!created)
        release();
    return created;
}

void QtMemoryAppSentinel::release()
{
    m_memoryLock.acquire();
    if (m_sharedMemory.isAttached())
        m_sharedMemory.detach();
    m_memoryLock.release();
}

} // namespace appkit
