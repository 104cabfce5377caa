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

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include <poll.h>
#include <sched.h>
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

    /// Kills the process unless it has ended, so that a failed test leaves none behind.
    ~Forked()
    {
        if (m_pid > 0 && !m_ended) {
            ::kill(m_pid, SIGKILL);
            waitForEnd();
        }
        for (const int fd : {m_reported[0], m_reported[1], m_letGo[0], m_letGo[1]})
            if (fd >= 0)
                close(fd);
    }

    Forked(const Forked&) = delete;
    Forked& operator=(const Forked&) = delete;

    /// What the first part returned, or 0 when the process did not start or did not report in time.
    char report()
    {
        char report = 0;
        pollfd readable {m_reported[0], POLLIN, 0};
        return m_pid > 0 && poll(&readable, 1, waitMs) == 1 && read(m_reported[0], &report, 1) == 1 ? report : 0;
    }

    /// Lets the process go on, and waits for its end.
    bool letGo()
    {
        (void)!write(m_letGo[1], "g", 1);
        return waitForEnd();
    }

    /// Ends the process with \a signal, which it does not handle, and waits for its end.
    bool kill(int signal = SIGKILL) { return ::kill(m_pid, signal) == 0 && waitForEnd(); }

    pid_t pid() const { return m_pid; }

    /// Waits for the end of the process; false when it ended otherwise than on its own in time, as
    /// a hung one that is then killed.
    bool waitForEnd()
    {
        const QDeadlineTimer deadline(waitMs);
        int status = 0;
        while (!m_ended) {
            const pid_t ended = waitpid(m_pid, &status, WNOHANG);
            if (ended != 0) {
                m_ended = true;
                return ended == m_pid;
            }
            if (deadline.hasExpired()) {
                ::kill(m_pid, SIGKILL);
                waitpid(m_pid, &status, 0);
                m_ended = true;
                return false;
            }
            QThread::msleep(5);
        }
        return true;
    }

private:
    // Long enough for a loaded machine; a process that takes longer hangs.
    static constexpr int waitMs = 30000;

    int m_reported[2] = {-1, -1};
    int m_letGo[2] = {-1, -1};
    pid_t m_pid = -1;
    bool m_ended = false;
};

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

/// The file whose inode names the semaphore that Qt keeps beside the guard's segment of \a key.
QString innerSemaphoreKeyFile(const QString& key)
{
    return keyFile("qipc_systemsem_", key + QStringLiteral("_mem"));
}

/// Every key file of the guard of \a key in the temporary folder, as a cleaner of that folder
/// finds them.
QStringList keyFiles(const QString& key)
{
    return {segmentKeyFile(key), semaphoreKeyFile(key), innerSemaphoreKeyFile(key)};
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

/// The argument of semctl() that the caller defines.
union SemaphoreArgument
{
    int value;
    semid_ds* status;
    unsigned short* values;
};

/// The segments and semaphores that a test's processes made, noted by id while the key files
/// still name them, so that the test removes what a killed instance left where no name reaches it
/// any more. A segment is the test's when one of its processes made it, a semaphore when one of
/// them used it last: other tests' key files may take the same keys.
class MadeObjects
{
public:
    MadeObjects() = default;
    MadeObjects(const MadeObjects&) = delete;
    MadeObjects& operator=(const MadeObjects&) = delete;
    ~MadeObjects() { removeLeft(); }

    /// Notes the objects that the key files of \a key name now, if \a processes made them.
    void note(const QString& key, const std::vector<pid_t>& processes)
    {
        const auto ours
            = [&processes](pid_t pid) { return std::find(processes.begin(), processes.end(), pid) != processes.end(); };
        const key_t segmentKey = systemKey(segmentKeyFile(key));
        const int segment = segmentId(segmentKey);
        shmid_ds segmentStatus {};
        if (segment != -1 && ::shmctl(segment, IPC_STAT, &segmentStatus) == 0 && ours(segmentStatus.shm_cpid))
            add({true, segment, segmentKey, segmentStatus.shm_ctime});
        for (const QString& file : {semaphoreKeyFile(key), innerSemaphoreKeyFile(key)}) {
            const key_t semaphoreKey = systemKey(file);
            const int semaphore = semaphoreId(semaphoreKey);
            semid_ds status {};
            SemaphoreArgument argument {};
            argument.status = &status;
            if (semaphore != -1 && ::semctl(semaphore, 0, IPC_STAT, argument) == 0
                && ours(::semctl(semaphore, 0, GETPID)))
                add({false, semaphore, semaphoreKey, status.sem_ctime});
        }
    }

    /// Removes every noted object that is still there.
    void removeLeft()
    {
        for (const Made& made : m_made) {
            if (made.segment) {
                shmid_ds status {};
                if (::shmctl(made.id, IPC_STAT, &status) == 0 && status.shm_perm.__key == made.key
                    && status.shm_ctime == made.changed)
                    ::shmctl(made.id, IPC_RMID, nullptr);
            } else {
                semid_ds status {};
                SemaphoreArgument argument {};
                argument.status = &status;
                if (::semctl(made.id, 0, IPC_STAT, argument) == 0 && status.sem_perm.__key == made.key
                    && status.sem_ctime == made.changed)
                    ::semctl(made.id, 0, IPC_RMID);
            }
        }
        m_made.clear();
    }

private:
    struct Made
    {
        bool segment;
        int id;
        key_t key;
        time_t changed;
    };

    void add(const Made& made)
    {
        const auto same = [&made](const Made& noted) { return noted.segment == made.segment && noted.id == made.id; };
        if (std::none_of(m_made.begin(), m_made.end(), same))
            m_made.push_back(made);
    }

    std::vector<Made> m_made;
};

} // namespace

class QtMemoryAppSentinelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // An IPC namespace of this test alone, where the system allows it: Qt names its segments
        // and semaphores by the inodes of key files, and the key files of other tests and programs
        // on the same file system may come to the same numbers and so to the same objects. Where it
        // is not allowed, the shared namespace serves, open to such meetings.
        ::unshare(CLONE_NEWIPC);
        ASSERT_TRUE(m_root.isValid());
        ASSERT_TRUE(QDir().mkpath(lockDirectory()));
        ASSERT_TRUE(QDir().mkpath(m_root.filePath(QStringLiteral("removed"))));
    }

    void TearDown() override;

    std::unique_ptr<appkit::QtMemoryAppSentinel> guard() const
    {
        return std::make_unique<appkit::QtMemoryAppSentinel>(m_key, lockDirectory());
    }

    /// An instance in another process, as the client runs one: it builds the guard and asks for it,
    /// reports 'y' when it got it and 'n' when not, and keeps the guard until it is let go (which
    /// destroys the guard in order) or killed. With \a gate it starts once a byte can be read there.
    std::unique_ptr<Forked> startInstance(int gate = -1) const
    {
        // Filled in the child alone.
        const auto held = std::make_shared<std::unique_ptr<appkit::QtMemoryAppSentinel>>();
        return std::make_unique<Forked>(
            [this, held, gate] {
                char go = 0;
                if (gate >= 0 && read(gate, &go, 1) != 1)
                    return 'e';
                *held = guard();
                return (*held)->tryToLock() ? 'y' : 'n';
            },
            true, [held] { held->reset(); });
    }

    /// Whether a start frees the segment of id \a segment: a process that ended may hold its
    /// segment a moment longer than its end, so starts are tried until nothing holds it.
    bool freedByAStart(int segment) const;

    /// The guard's lock folder, a folder of its own below the test's folder as the client's cache
    /// folder is below /var/lib/orvex.
    QString lockDirectory() const { return m_root.filePath(QStringLiteral("cache")); }
    QString lockFile() const { return lockDirectory() + QLatin1Char('/') + m_key + QStringLiteral(".lock"); }

    // What happens to the guard's files while an instance runs.
    void removeLockFile() const { QFile::remove(lockFile()); }
    void replaceLockFile() const
    {
        removeLockFile();
        QFile file(lockFile());
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << lockFile().toStdString();
    }
    void makeLockFolderAgain() const
    {
        EXPECT_TRUE(QDir(lockDirectory()).removeRecursively());
        EXPECT_TRUE(QDir().mkpath(lockDirectory()));
    }
    /// Takes the key files away from the temporary folder. They are kept in a folder of the test
    /// until its end rather than deleted: a deleted file's inode, taken again by another key file
    /// while the objects it named live, names those objects under the other name. The guard's
    /// semaphore and the segment's inner one can so become one semaphore, on which a guard that
    /// holds it then waits for ever, a hazard of Qt's naming that no file lock changes.
    void removeKeyFiles()
    {
        for (const QString& file : keyFiles(m_key)) {
            if (QFile::exists(file)) {
                EXPECT_TRUE(QFile::rename(file, m_root.filePath(QStringLiteral("removed/%1").arg(m_removed++))));
            }
        }
    }
    void replaceKeyFiles()
    {
        removeKeyFiles();
        for (const QString& name : keyFiles(m_key)) {
            QFile file(name);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
        }
    }

    // A key and a folder of this test run alone, so that no other instance or test interferes.
    const QString m_key = QStringLiteral("oculon-test-") + QUuid::createUuid().toString(QUuid::Id128);
    const QTemporaryDir m_root;
    int m_removed = 0;
};

void QtMemoryAppSentinelTest::TearDown()
{
    // Qt keeps an inner semaphore for each segment name, which a holder killed in the test leaves.
    const QString inner = innerSemaphoreKeyFile(m_key);
    if (QFile::exists(inner)) {
        const int id = semaphoreId(systemKey(inner));
        if (id != -1)
            ::semctl(id, 0, IPC_RMID);
    }
    // The key files that a killed holder, or the files made again by a test, leave.
    for (const QString& file : keyFiles(m_key))
        QFile::remove(file);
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
                auto* guard = new appkit::QtMemoryAppSentinel(m_key, lockDirectory());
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

// An instance A in another process holds the guard while the next start B tries it. Meanwhile the
// key files that name Qt's segment and semaphore are removed, as a cleaner of the temporary
// folder does, and the lock file or the whole lock folder is removed or made anew, as a cleaner of
// the cache folder does; A lives, or ends without its destructors (SIGKILL, or SIGTERM, which the
// client does not handle before its event loop runs). B must be refused exactly while A lives.
TEST_F(QtMemoryAppSentinelTest, ASecondStartIsRefusedWhileTheFirstLivesWhateverHappenedToItsFiles)
{
    enum class LockFolder { Kept, FileRemoved, FileReplaced, MadeAgain };
    struct Case
    {
        const char* name;
        bool keyFilesRemoved;
        LockFolder lockFolder;
        int endSignal; // 0: A lives while B starts
    };
    const Case cases[] = {
        {"A alive", false, LockFolder::Kept, 0},
        {"A alive, its key files removed", true, LockFolder::Kept, 0},
        {"A alive, its lock file removed", false, LockFolder::FileRemoved, 0},
        {"A alive, its lock file replaced", false, LockFolder::FileReplaced, 0},
        {"A alive, the lock folder removed and made again", false, LockFolder::MadeAgain, 0},
        {"A alive, its key files and its lock file removed", true, LockFolder::FileRemoved, 0},
        {"A alive, its key files removed and the lock folder made again", true, LockFolder::MadeAgain, 0},
        {"A killed with SIGKILL", false, LockFolder::Kept, SIGKILL},
        {"A ended by SIGTERM", false, LockFolder::Kept, SIGTERM},
        {"A killed after its key files were removed", true, LockFolder::Kept, SIGKILL},
        {"A killed after the lock folder was made again", false, LockFolder::MadeAgain, SIGKILL},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Made here, so that this process removes it: a killed process leaves what it made.
        auto semaphore = std::make_unique<QSystemSemaphore>(m_key + QStringLiteral("_sem"), 1, QSystemSemaphore::Open);
        const std::unique_ptr<Forked> first = startInstance();
        ASSERT_EQ(first->report(), 'y');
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
        switch (row.lockFolder) {
        case LockFolder::Kept:
            break;
        case LockFolder::FileRemoved:
            removeLockFile();
            break;
        case LockFolder::FileReplaced:
            replaceLockFile();
            break;
        case LockFolder::MadeAgain:
            makeLockFolderAgain();
            break;
        }
        if (row.endSignal != 0) {
            ASSERT_TRUE(first->kill(row.endSignal));
        }

        auto second = guard();
        if (row.endSignal != 0) {
            EXPECT_TRUE(second->tryToLock()) << second->errorString().toStdString();
            EXPECT_FALSE(second->heldByAnotherInstance());
        } else {
            EXPECT_FALSE(second->tryToLock()) << "a second instance took the guard";
            EXPECT_TRUE(second->heldByAnotherInstance()) << second->errorString().toStdString();
            // Once the first instance ends in order, a start takes the guard.
            ASSERT_TRUE(first->letGo());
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

// Instances over lock folders in other folders, as clients of other cache folders in mount
// namespaces of their own are, do not refuse each other, even with the key files and the IPC
// namespace in common: each finds the other's segment and starts beside it.
TEST_F(QtMemoryAppSentinelTest, InstancesOverLockFoldersOfOtherFoldersDoNotRefuseEachOther)
{
    const QSystemSemaphore semaphore(m_key + QStringLiteral("_sem"), 1, QSystemSemaphore::Open);
    const QTemporaryDir otherRoot;
    ASSERT_TRUE(otherRoot.isValid());
    const QString otherLockDirectory = otherRoot.filePath(QStringLiteral("cache"));
    ASSERT_TRUE(QDir().mkpath(otherLockDirectory));
    // Filled in the child alone.
    const auto held = std::make_shared<std::unique_ptr<appkit::QtMemoryAppSentinel>>();
    Forked other(
        [this, held, &otherLockDirectory] {
            *held = std::make_unique<appkit::QtMemoryAppSentinel>(m_key, otherLockDirectory);
            return (*held)->tryToLock() ? 'y' : 'n';
        },
        true, [held] { held->reset(); });
    ASSERT_EQ(other.report(), 'y');
    const int otherSegment = segmentId(systemKey(segmentKeyFile(m_key)));
    ASSERT_NE(otherSegment, -1);

    auto start = guard();
    EXPECT_TRUE(start->tryToLock()) << start->errorString().toStdString();
    EXPECT_FALSE(guard()->tryToLock()) << "a second start over the same lock folder is still refused";

    ASSERT_TRUE(other.letGo());
    start.reset();
    EXPECT_TRUE(freedByAStart(otherSegment));
}

// Starts at the same moment take the guard exactly once: with nothing before them, and after an
// instance was killed and left its segment.
TEST_F(QtMemoryAppSentinelTest, StartsAtTheSameMomentTakeTheGuardExactlyOnce)
{
    // Made here, so that this process removes it: a killed process leaves what it made.
    const QSystemSemaphore semaphore(m_key + QStringLiteral("_sem"), 1, QSystemSemaphore::Open);
    MadeObjects made;
    std::vector<pid_t> processes {getpid()};
    for (int round = 0; round < 20; ++round) {
        const bool afterAKill = round % 2 == 1;
        SCOPED_TRACE(testing::Message() << "round " << round << (afterAKill ? ", after a killed instance" : ""));
        if (afterAKill) {
            const std::unique_ptr<Forked> killed = startInstance();
            processes.push_back(killed->pid());
            ASSERT_EQ(killed->report(), 'y');
            made.note(m_key, processes);
            ASSERT_TRUE(killed->kill());
        }
        int gate[2];
        ASSERT_EQ(pipe(gate), 0);
        std::vector<std::unique_ptr<Forked>> starts;
        for (int i = 0; i < 3; ++i) {
            starts.push_back(startInstance(gate[0]));
            processes.push_back(starts.back()->pid());
        }
        ASSERT_EQ(write(gate[1], "ggg", 3), 3);
        close(gate[0]);
        close(gate[1]);
        int taken = 0;
        for (const auto& start : starts)
            taken += start->report() == 'y' ? 1 : 0;
        EXPECT_EQ(taken, 1);
        made.note(m_key, processes);
        for (const auto& start : starts)
            ASSERT_TRUE(start->letGo());
    }
}

// Random histories from fixed seeds of what happens to instances and to the guard's files: starts
// (one, or two at the same moment), orderly ends, SIGKILL and SIGTERM, key files removed or made
// anew, the lock file removed or made anew, the lock folder removed and made again. After every
// step a start, made as the client makes it, is refused exactly while an instance lives.
TEST_F(QtMemoryAppSentinelTest, AStartIsRefusedExactlyWhileAnInstanceLivesInEveryHistory)
{
    enum Step {
        Start,
        StartTwo,
        EndInOrder,
        Kill,
        Terminate,
        RemoveKeyFiles,
        ReplaceKeyFiles,
        RemoveLockFile,
        ReplaceLockFile,
        MakeLockFolderAgain,
        StepCount
    };
    const char* const stepNames[] = {"start",
                                     "two starts at the same moment",
                                     "orderly end",
                                     "SIGKILL",
                                     "SIGTERM",
                                     "key files removed",
                                     "key files made anew",
                                     "lock file removed",
                                     "lock file made anew",
                                     "lock folder removed and made again"};
    for (const unsigned seed : {20261220u, 20261221u, 20261222u, 20261223u, 20261224u}) {
        std::mt19937 random(seed);
        MadeObjects made;
        std::vector<pid_t> processes {getpid()};
        std::unique_ptr<Forked> instance;
        std::string history;
        for (int step = 0; step < 40; ++step) {
            const Step what = Step(std::uniform_int_distribution<int>(0, StepCount - 1)(random));
            history += std::string(history.empty() ? "" : ", ") + stepNames[what];
            SCOPED_TRACE(testing::Message() << "seed " << seed << ", step " << step << ": " << history);
            switch (what) {
            case Start:
            case StartTwo: {
                const int count = what == Start ? 1 : 2;
                const bool lived = instance != nullptr;
                int gate[2];
                ASSERT_EQ(pipe(gate), 0);
                std::vector<std::unique_ptr<Forked>> starts;
                for (int i = 0; i < count; ++i) {
                    starts.push_back(startInstance(gate[0]));
                    processes.push_back(starts.back()->pid());
                }
                ASSERT_EQ(write(gate[1], "gg", count), count);
                close(gate[0]);
                close(gate[1]);
                int taken = 0;
                for (auto& start : starts) {
                    if (start->report() != 'y')
                        continue;
                    ++taken;
                    if (!instance)
                        instance = std::move(start);
                }
                EXPECT_EQ(taken, lived ? 0 : 1) << "starts that took the guard";
                made.note(m_key, processes);
                for (const auto& start : starts) {
                    if (start) {
                        EXPECT_TRUE(start->letGo());
                    }
                }
                break;
            }
            case EndInOrder:
                if (instance) {
                    EXPECT_TRUE(instance->letGo());
                }
                instance.reset();
                break;
            case Kill:
            case Terminate:
                if (instance) {
                    EXPECT_TRUE(instance->kill(what == Kill ? SIGKILL : SIGTERM));
                }
                instance.reset();
                break;
            case RemoveKeyFiles:
                removeKeyFiles();
                break;
            case ReplaceKeyFiles:
                replaceKeyFiles();
                break;
            case RemoveLockFile:
                removeLockFile();
                break;
            case ReplaceLockFile:
                replaceLockFile();
                break;
            case MakeLockFolderAgain:
                makeLockFolderAgain();
                break;
            case StepCount:
                break;
            }

            const auto start = guard();
            const bool took = start->tryToLock();
            made.note(m_key, processes);
            EXPECT_EQ(took, instance == nullptr) << (instance ? "taken beside a live instance" : "refused with none")
                                                 << ": " << start->errorString().toStdString();
            EXPECT_EQ(start->heldByAnotherInstance(), instance != nullptr);
        }
        if (instance) {
            EXPECT_TRUE(instance->letGo());
        }
        instance.reset();
        made.removeLeft();
        removeKeyFiles();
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
