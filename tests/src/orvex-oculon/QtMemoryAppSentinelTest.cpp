#include "QtMemoryAppSentinel.h"

#include <gtest/gtest.h>

#include <QUuid>

#include <memory>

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
