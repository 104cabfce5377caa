#include "QtMemoryAppSentinel.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace appkit {

QtMemoryAppSentinel::QtMemoryAppSentinel(const QString& key, const QString& lockDirectory)
    : m_memoryLockKey(key + QStringLiteral("_sem"))
    , m_sharedMemoryKey(key + QStringLiteral("_mem"))
    , m_lockFilePath(lockDirectory + QLatin1Char('/') + key + QStringLiteral(".lock"))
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
    m_heldElsewhere = false;
    // The segment alone cannot tell a live instance: Qt names it by the inode of a key file in the
    // temporary folder, and once a cleaner of that folder removed the file, the next start names
    // a segment of its own. The file lock belongs to the live process, whatever happens to files.
    bool created = lockFile();
    if (created) {
        created = m_sharedMemory.create(1, QSharedMemory::ReadWrite);
        if (!created && m_sharedMemory.error() == QSharedMemory::AlreadyExists) {
            // The segment is named through a key file, by the file's inode. Where the file was
            // removed under an instance that was later killed (by an instance of another IPC
            // namespace that shares the temporary folder, say), the construction found no file
            // and so no segment; the file made again since, on the same inode, names that
            // abandoned segment once more.
            removeAbandonedSegment();
            created = m_sharedMemory.create(1, QSharedMemory::ReadWrite);
        }
        // Under the file lock no live instance holds the segment: one that still exists is left
        // attached by a process on its way out, or named by a key file that a cleaner removed and
        // one made again since. It cannot be freed, and it must not keep the client from starting.
        if (!created && m_sharedMemory.error() == QSharedMemory::AlreadyExists)
            created = true;
        else if (!created)
            m_error = m_sharedMemory.errorString();
    }
    if (created)
        m_error.clear();
    m_memoryLock.release();
    if (!created)
        release();
    return created;
}

bool QtMemoryAppSentinel::lockFile()
{
    if (m_lockFile >= 0)
        return true;
    // Read-only: the lock needs no more, and a file made by another user's instance still opens.
    const int file = ::open(QFile::encodeName(m_lockFilePath).constData(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
    if (file < 0) {
        m_error
            = QStringLiteral("cannot open %1: %2").arg(m_lockFilePath, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    int result = 0;
    do {
        result = ::flock(file, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        const int error = errno;
        ::close(file);
        m_heldElsewhere = error == EWOULDBLOCK;
        m_error = m_heldElsewhere
            ? QStringLiteral("%1 is locked by another instance").arg(m_lockFilePath)
            : QStringLiteral("cannot lock %1: %2").arg(m_lockFilePath, QString::fromLocal8Bit(std::strerror(error)));
        return false;
    }
    m_lockFile = file;
    return true;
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
    if (m_lockFile >= 0) {
        // Closing the only descriptor gives the lock up. The file stays: removing it would let a
        // start that opened it just before lock a file that no later start sees.
        ::close(m_lockFile);
        m_lockFile = -1;
    }
    m_memoryLock.release();
}

} // namespace appkit
