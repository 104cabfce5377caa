#include "QtMemoryAppSentinel.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSystemSemaphore>
#include <QUuid>

#include <memory>

#include <sys/wait.h>
#include <unistd.h>

class QtMemoryAppSentinelTest : public ::testing::Test
{
protected:
    // A key of this test run alone, so that no other instance or test interferes.
    const QString m_key = QStringLiteral("oculon-test-") + QUuid::createUuid().toString(QUuid::Id128);
};

TEST_F(QtMemoryAppSentinelTest, OnlyOneGuardHoldsTheKeyUntilItIsDestroyed)
{
    auto first = std::make_unique<appkit::QtMemoryAppSentinel>(m_key);
    ASSERT_TRUE(first->tryToLock());

    appkit::QtMemoryAppSentinel second(m_key);
    EXPECT_FALSE(second.tryToLock());
    EXPECT_TRUE(second.heldByAnotherInstance());

    first.reset();
    EXPECT_TRUE(second.tryToLock());
    EXPECT_FALSE(second.heldByAnotherInstance());
}

TEST_F(QtMemoryAppSentinelTest, AFailedLockLeavesTheHolderUndisturbed)
{
    appkit::QtMemoryAppSentinel first(m_key);
    ASSERT_TRUE(first.tryToLock());
    for (int attempt = 0; attempt < 3; ++attempt) {
        appkit::QtMemoryAppSentinel other(m_key);
        EXPECT_FALSE(other.tryToLock());
    }
    // The failed guards' construction and destruction did not free the holder's segment.
    appkit::QtMemoryAppSentinel late(m_key);
    EXPECT_FALSE(late.tryToLock());
    EXPECT_TRUE(late.heldByAnotherInstance());
}

namespace {

/// The file whose inode names the guard's segment of \a key: Qt keeps it in the temporary folder,
/// under the segment's name reduced to its letters and followed by the name's SHA-1.
QString segmentKeyFile(const QString& key)
{
    const QString name = key + QStringLiteral("_mem");
    QString letters;
    for (const QChar ch : name) {
        if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'))
            letters += ch;
    }
    return QDir::tempPath() + QStringLiteral("/qipc_sharedmemory_") + letters
        + QString::fromLatin1(QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha1).toHex());
}

} // namespace

// An instance in another process: it takes the guard and then is killed at once (no destructor
// runs), or stays until the test lets it go.
TEST_F(QtMemoryAppSentinelTest, AGuardWhoseKeyFileWasAwayAtItsConstructionStillTellsAKilledInstanceFromALiveOne)
{
    // Made here, so that this process removes it at the end: a killed process leaves what it made.
    QSystemSemaphore guardSemaphore(m_key + QStringLiteral("_sem"), 1, QSystemSemaphore::Open);
    for (const bool holderLives : {false, true}) {
        SCOPED_TRACE(holderLives ? "live instance" : "killed instance");
        int locked[2];
        int letGo[2];
        ASSERT_EQ(pipe(locked), 0);
        ASSERT_EQ(pipe(letGo), 0);
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            auto* guard = new appkit::QtMemoryAppSentinel(m_key);
            const char lockedByChild = guard->tryToLock() ? 'y' : 'n';
            (void)!write(locked[1], &lockedByChild, 1);
            if (holderLives) {
                char go = 0;
                (void)!read(letGo[0], &go, 1);
            }
            _exit(0);
        }
        char lockedByChild = 0;
        ASSERT_EQ(read(locked[0], &lockedByChild, 1), 1);
        ASSERT_EQ(lockedByChild, 'y');
        const QString keyFile = segmentKeyFile(m_key);
        ASSERT_TRUE(QFile::exists(keyFile)) << keyFile.toStdString();

        // The key file is away while the guard is built, then back on its inode, as when it was
        // removed and made again in between.
        const QString away = keyFile + QStringLiteral(".away");
        ASSERT_TRUE(QFile::rename(keyFile, away));
        auto guard = std::make_unique<appkit::QtMemoryAppSentinel>(m_key);
        ASSERT_TRUE(QFile::rename(away, keyFile));
        if (holderLives) {
            EXPECT_FALSE(guard->tryToLock());
            EXPECT_TRUE(guard->heldByAnotherInstance());
        } else {
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            EXPECT_TRUE(guard->tryToLock()) << guard->errorString().toStdString();
            EXPECT_FALSE(guard->heldByAnotherInstance());
        }

        // The holder goes; the segment it leaves is freed by the next guard, and this one's by its
        // destruction.
        if (holderLives) {
            (void)!write(letGo[1], "g", 1);
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
        }
        guard.reset();
        appkit::QtMemoryAppSentinel next(m_key);
        EXPECT_TRUE(next.tryToLock());
        for (const int fd : {locked[0], locked[1], letGo[0], letGo[1]})
            close(fd);
    }
}
