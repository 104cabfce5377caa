#include "QtMemoryAppSentinel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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
    , m_lockParentPath(QFileInfo(QDir::cleanPath(lockDirectory)).absolutePath())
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
    // a segment of its own; and an instance of another IPC namespace has segments this one never
    // sees. A file lock belongs to the live process, but only on its inode: once the lock file is
    // removed or replaced, or the lock folder removed and made again, the next start locks a new
    // file on the same path. The folder above the lock folder is what such a cleaning leaves in
    // place, so a live instance also holds the lock on that folder, and no start that gets both
    // locks runs beside one.
    bool created = lock(m_lockFilePath, O_RDONLY | O_CREAT, m_lockFile)
        && lock(m_lockParentPath, O_RDONLY | O_DIRECTORY, m_lockParent);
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
        // Under the locks no live instance of this lock folder holds the segment: one that still
        // exists is left attached by a process on its way out, named by a key file that a cleaner
        // removed and one made again since, or held by an instance of another lock folder that
        // shares the temporary folder and the IPC namespace. It cannot be freed, and it must not
        // keep the client from starting.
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

bool QtMemoryAppSentinel::lock(const QString& path, int openFlags, int& descriptor)
{
    if (descriptor >= 0)
        return true;
    // Read-only: the lock needs no more, and a file made by another user's instance still opens.
    const int file = ::open(QFile::encodeName(path).constData(), openFlags | O_CLOEXEC, 0644);
    if (file < 0) {
        m_error = QStringLiteral("cannot open %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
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
            ? QStringLiteral("%1 is locked by another instance").arg(path)
            : QStringLiteral("cannot lock %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(error)));
        return false;
    }
    descriptor = file;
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
    // Closing the only descriptor gives a lock up. The file stays: removing it would let a start
    // that opened it just before lock a file that no later start sees.
    for (int* descriptor : {&m_lockFile, &m_lockParent}) {
        if (*descriptor >= 0) {
            ::close(*descriptor);
            *descriptor = -1;
        }
    }
    m_memoryLock.release();
}

} // namespace appkit
