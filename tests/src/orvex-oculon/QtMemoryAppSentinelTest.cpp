#include "QtMemoryAppSentinel.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSharedMemory>
#include <QSystemSemaphore>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>

#include <functional>
#include <memory>

#include <signal.h>
#include <sys/ipc.h>
#include <sys/sem.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

/// A process forked from the test: it runs its first part and reports the character that part
/// returns, then waits for the test to let it go (unless it ends at once), runs its last part and
/// ends without destructors, as a killed or ending instance does.
class Forked
{
public:
    Forked(const std::function<char()>& first, bool waits, const std::function<void()>& last = {})
    {
        if (pipe(m_reported) != 0 || pipe(m_letGo) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0) {
            const char report = first();
            (void)!write(m_reported[1], &report, 1);
            if (waits) {
                char go = 0;
                (void)!read(m_letGo[0], &go, 1);
            }
            if (last)
                last();
            _exit(0);
        }
    }

    ~Forked()
    {
        for (const int fd : {m_reported[0], m_reported[1], m_letGo[0], m_letGo[1]})
            if (fd >= 0)
                close(fd);
    }

    Forked(const Forked&) = delete;
    Forked& operator=(const Forked&) = delete;

    /// What the first part returned, or 0 when the process did not start.
    char report()
    {
        char report = 0;
        return m_pid > 0 && read(m_reported[0], &report, 1) == 1 ? report : 0;
    }

    /// Lets the process go on, and waits for its end.
    bool letGo()
    {
        (void)!write(m_letGo[1], "g", 1);
        return waitForEnd();
    }

    bool kill() { return ::kill(m_pid, SIGKILL) == 0 && waitForEnd(); }

    bool waitForEnd()
    {
        int status = 0;
        return waitpid(m_pid, &status, 0) == m_pid;
    }

private:
    int m_reported[2] = {-1, -1};
    int m_letGo[2] = {-1, -1};
    pid_t m_pid = -1;
};

class QtMemoryAppSentinelTest : public ::testing::Test
{
protected:
    std::unique_ptr<appkit::QtMemoryAppSentinel> guard() const
    {
        return std::make_unique<appkit::QtMemoryAppSentinel>(m_key, m_lockDirectory.path());
    }

    void TearDown() override;

    /// Whether a start frees the segment of id \a segment: a process that ended may hold its
    /// segment a moment longer than its end, so starts are tried until nothing holds it.
    bool freedByAStart(int segment) const;

    // A key and a lock folder of this test run alone, so that no other instance or test interferes.
    const QString m_key = QStringLiteral("oculon-test-") + QUuid::createUuid().toString(QUuid::Id128);
    const QTemporaryDir m_lockDirectory;
};

TEST_F(QtMemoryAppSentinelTest, OnlyOneGuardHoldsTheKeyUntilItIsDestroyed)
{
    auto first = guard();
    ASSERT_TRUE(first->tryToLock());

    const auto second = guard();
    EXPECT_FALSE(second->tryToLock());
    EXPECT_TRUE(second->heldByAnotherInstance());

    first.reset();
    EXPECT_TRUE(second->tryToLock()) << second->errorString().toStdString();
    EXPECT_FALSE(second->heldByAnotherInstance());
}

TEST_F(QtMemoryAppSentinelTest, AFailedLockLeavesTheHolderUndisturbed)
{
    const auto first = guard();
    ASSERT_TRUE(first->tryToLock());
    for (int attempt = 0; attempt < 3; ++attempt)
        EXPECT_FALSE(guard()->tryToLock());
    // The failed guards' construction and destruction did not free the holder's segment or lock.
    const auto late = guard();
    EXPECT_FALSE(late->tryToLock());
    EXPECT_TRUE(late->heldByAnotherInstance());
}

namespace {

/// The file whose inode names Qt's object \a name of the kind \a prefix: Qt keeps it in the
/// temporary folder, under the name reduced to its letters and followed by the name's SHA-1.
QString keyFile(const char* prefix, const QString& name)
{
    QString letters;
    for (const QChar ch : name) {
        if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'))
            letters += ch;
    }
    return QDir::tempPath() + QLatin1Char('/') + QLatin1String(prefix) + letters
        + QString::fromLatin1(QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha1).toHex());
}

/// The file whose inode names the guard's segment of \a key.
QString segmentKeyFile(const QString& key)
{
    return keyFile("qipc_sharedmemory_", key + QStringLiteral("_mem"));
}

/// The file whose inode names the guard's semaphore of \a key.
QString semaphoreKeyFile(const QString& key)
{
    return keyFile("qipc_systemsem_", key + QStringLiteral("_sem"));
}

/// The System V key that Qt derives from the key file \a file, or -1 without the file.
key_t systemKey(const QString& file)
{
    return ::ftok(QFile::encodeName(file).constData(), 'Q');
}

/// The id of the segment or semaphore that \a key names now, or -1. Keys are read once, while the
/// test's own objects hold them: other tests' files in the same folder may take the same keys
/// later, but not the same ids.
int segmentId(key_t key)
{
    return key == -1 ? -1 : ::shmget(key, 0, 0);
}

int semaphoreId(key_t key)
{
    return key == -1 ? -1 : ::semget(key, 0, 0);
}

bool segmentAlive(int id)
{
    shmid_ds status {};
    return id != -1 && ::shmctl(id, IPC_STAT, &status) == 0;
}

bool semaphoreAlive(int id)
{
    return id != -1 && ::semctl(id, 0, GETVAL) != -1;
}

} // namespace

void QtMemoryAppSentinelTest::TearDown()
{
    // Qt keeps an inner semaphore for each segment name, which a holder killed in the test leaves.
    const QString inner = keyFile("qipc_systemsem_", m_key + QStringLiteral("_mem"));
    if (!QFile::exists(inner))
        return;
    const int id = semaphoreId(systemKey(inner));
    if (id != -1)
        ::semctl(id, 0, IPC_RMID);
    QFile::remove(inner);
}

bool QtMemoryAppSentinelTest::freedByAStart(int segment) const
{
    const QDeadlineTimer deadline(10000);
    while (segmentAlive(segment) && !deadline.hasExpired()) {
        guard();
        QThread::msleep(10);
    }
    return !segmentAlive(segment);
}

// An instance in another process: it takes the guard and then is killed at once (no destructor
// runs), or stays until the test lets it go.
TEST_F(QtMemoryAppSentinelTest, AGuardWhoseKeyFileWasAwayAtItsConstructionStillTellsAKilledInstanceFromALiveOne)
{
    // Made here, so that this process removes it at the end: a killed process leaves what it made.
    QSystemSemaphore guardSemaphore(m_key + QStringLiteral("_sem"), 1, QSystemSemaphore::Open);
    for (const bool holderLives : {false, true}) {
        SCOPED_TRACE(holderLives ? "live instance" : "killed instance");
        Forked holder(
            [this] {
                // Never destroyed: the holder ends as a killed instance does, or as one let go.
                auto* guard = new appkit::QtMemoryAppSentinel(m_key, m_lockDirectory.path());
                return guard->tryToLock() ? 'y' : 'n';
            },
            holderLives);
        ASSERT_EQ(holder.report(), 'y');
        const QString keyFile = segmentKeyFile(m_key);
        ASSERT_TRUE(QFile::exists(keyFile)) << keyFile.toStdString();

        // The key file is away while the guard is built, then back on its inode, as when it was
        // removed and made again in between.
        const QString away = keyFile + QStringLiteral(".away");
        ASSERT_TRUE(QFile::rename(keyFile, away));
        auto guard = this->guard();
        ASSERT_TRUE(QFile::rename(away, keyFile));
        if (holderLives) {
            EXPECT_FALSE(guard->tryToLock());
            EXPECT_TRUE(guard->heldByAnotherInstance());
        } else {
            ASSERT_TRUE(holder.waitForEnd());
            EXPECT_TRUE(guard->tryToLock()) << guard->errorString().toStdString();
            EXPECT_FALSE(guard->heldByAnotherInstance());
        }

        // The holder goes; the segment it leaves is freed by the next guard, and this one's by its
        // destruction.
        if (holderLives) {
            ASSERT_TRUE(holder.letGo());
        }
        guard.reset();
        EXPECT_TRUE(this->guard()->tryToLock());
    }
}

// An instance A in another process holds the guard while the next start B tries it: A lives or is
// killed with SIGKILL, and the key files that name Qt's segment and semaphore stay or are removed
// meanwhile, as a cleaner of the temporary folder does. B must be refused exactly while A lives.
TEST_F(QtMemoryAppSentinelTest, ASecondStartIsRefusedWhileTheFirstLivesWhateverHappenedToItsKeyFiles)
{
    struct Case
    {
        const char* name;
        bool keyFilesRemoved;
        bool killed;
    };
    for (const Case& row :
         {Case {"live instance", false, false}, Case {"live instance, key files removed", true, false},
          Case {"killed instance", false, true}, Case {"killed instance, key files removed", true, true}}) {
        SCOPED_TRACE(row.name);
        // Made here, so that this process removes it: a killed process leaves what it made.
        auto semaphore = std::make_unique<QSystemSemaphore>(m_key + QStringLiteral("_sem"), 1, QSystemSemaphore::Open);
        // Made and held in the child alone.
        std::unique_ptr<appkit::QtMemoryAppSentinel> held;
        Forked first(
            [this, &held] {
                held = guard();
                return held->tryToLock() ? 'y' : 'n';
            },
            true, [&held] { held.reset(); });
        ASSERT_EQ(first.report(), 'y');
        const int firstSegment = segmentId(systemKey(segmentKeyFile(m_key)));
        const int firstSemaphore = semaphoreId(systemKey(semaphoreKeyFile(m_key)));
        ASSERT_NE(firstSegment, -1);
        ASSERT_NE(firstSemaphore, -1);

        // Moved away rather than deleted, so that the files made again cannot take the same inodes
        // and with them the old names, as a file system may give them when they are free.
        const QString removed = QStringLiteral(".removed");
        if (row.keyFilesRemoved) {
            ASSERT_TRUE(QFile::rename(segmentKeyFile(m_key), segmentKeyFile(m_key) + removed));
            ASSERT_TRUE(QFile::rename(semaphoreKeyFile(m_key), semaphoreKeyFile(m_key) + removed));
        }
        if (row.killed) {
            ASSERT_TRUE(first.kill());
        }

        auto second = guard();
        if (row.killed) {
            EXPECT_TRUE(second->tryToLock()) << second->errorString().toStdString();
            EXPECT_FALSE(second->heldByAnotherInstance());
        } else {
            EXPECT_FALSE(second->tryToLock());
            EXPECT_TRUE(second->heldByAnotherInstance()) << second->errorString().toStdString();
            // Once the first instance ends in order, a start takes the guard.
            ASSERT_TRUE(first.letGo());
            EXPECT_TRUE(guard()->tryToLock());
        }
        second.reset();

        // What the first instance leaves, the next start frees: a process that ended may hold its
        // segment a moment longer than its end, so starts are tried until nothing holds it. The old
        // key files come back first, as a cleaner does not do, so that the old names can be reached
        // at all.
        if (row.keyFilesRemoved) {
            for (const QString& file : {segmentKeyFile(m_key), semaphoreKeyFile(m_key)}) {
                QFile::remove(file);
                ASSERT_TRUE(QFile::rename(file + removed, file));
            }
        }
        EXPECT_TRUE(freedByAStart(firstSegment)) << "a segment of the first instance is left";
        semaphore.reset();
        EXPECT_FALSE(semaphoreAlive(firstSemaphore));
    }
}

// The segment is still attached by a process that holds no file lock, as one on its way out of a
// killed instance may be: the next start takes the guard, and the process's segment stays as it
// is until that process lets it go.
TEST_F(QtMemoryAppSentinelTest, ASegmentThatNoLiveInstanceHoldsDoesNotKeepTheClientFromStarting)
{
    QSystemSemaphore semaphore(m_key + QStringLiteral("_sem"), 1, QSystemSemaphore::Open);
    // Made and held in the child alone.
    std::unique_ptr<QSharedMemory> segment;
    Forked holder(
        [this, &segment] {
            segment = std::make_unique<QSharedMemory>(m_key + QStringLiteral("_mem"));
            return segment->create(1) ? 'y' : 'n';
        },
        true, [&segment] { segment->detach(); });
    ASSERT_EQ(holder.report(), 'y');
    const int held = segmentId(systemKey(segmentKeyFile(m_key)));
    ASSERT_NE(held, -1);

    auto start = guard();
    EXPECT_TRUE(start->tryToLock()) << start->errorString().toStdString();
    EXPECT_FALSE(start->heldByAnotherInstance());
    EXPECT_FALSE(guard()->tryToLock()) << "the file lock still refuses a second start";
    EXPECT_TRUE(segmentAlive(held));

    ASSERT_TRUE(holder.letGo());
    start.reset();
    EXPECT_TRUE(freedByAStart(held));
}
