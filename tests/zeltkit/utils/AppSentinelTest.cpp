#include <exception/BadRange>
#include <exception/InvalidValue>
#include <utils/AppSentinel>

#include "TestSupport.h"

#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <boost/filesystem/operations.hpp>
#include <boost/interprocess/exceptions.hpp>
#include <boost/interprocess/shared_memory_object.hpp>
#include <boost/interprocess/sync/named_mutex.hpp>

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <unistd.h>

using namespace zelttest;
namespace bip = boost::interprocess;

// Every test uses a name of its own and removes what the name left behind.
class AppSentinelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        static int counter = 0;
        m_name = "zelttest-sentinel-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
    }

    void TearDown() override
    {
        bip::named_mutex::remove(m_name.c_str());
        bip::shared_memory_object::remove(m_name.c_str());
        boost::system::error_code ignored;
        boost::filesystem::remove(lockFilePath(), ignored);
    }

    boost::filesystem::path lockFilePath() const { return boost::filesystem::temp_directory_path() / m_name; }

    /// Runs \a body in a child process (a real second instance) and returns its exit code; the
    /// child ends with _exit, so objects it does not destroy itself stay as a crashed process
    /// leaves them.
    static int inChild(const std::function<int()>& body)
    {
        const pid_t pid = ::fork();
        if (pid == 0) {
            int code = 99;
            try {
                code = body();
            } catch (...) {
                code = 98;
            }
            ::_exit(code);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    /// A guest that leaves \a message: 0 when refused as owner, 1 when it became owner, 3 for
    /// BadRange.
    int guest(const std::string& message) const
    {
        return inChild([&] {
            appkit::AppSentinel sentinel(m_name);
            try {
                return sentinel.lock(message) ? 1 : 0;
            } catch (const exception::BadRange&) {
                return 3;
            }
        });
    }

    std::string m_name;
};

TEST_F(AppSentinelTest, SecondInstanceLeavesItsMessageForTheOwner)
{
    appkit::AppSentinel owner(m_name);
    EXPECT_EQ(owner.readMessage(), "");
    ASSERT_TRUE(owner.lock("ignored for the owner"));
    EXPECT_EQ(owner.readMessage(), "");

    EXPECT_EQ(guest("first"), 0);
    EXPECT_EQ(guest("second"), 0);
    EXPECT_EQ(owner.readMessage(), "second");
    EXPECT_EQ(owner.readMessage(), "");

    // An empty message leaves a waiting one in place.
    EXPECT_EQ(guest("waiting"), 0);
    EXPECT_EQ(guest(""), 0);
    EXPECT_EQ(owner.readMessage(), "waiting");
    EXPECT_TRUE(owner.lock("again"));
}

TEST_F(AppSentinelTest, MessageLimitIs255Bytes)
{
    appkit::AppSentinel owner(m_name);
    ASSERT_TRUE(owner.lock(""));

    const std::string longest(255, 'x');
    EXPECT_EQ(guest(longest), 0);
    EXPECT_EQ(owner.readMessage(), longest);

    EXPECT_EQ(guest("kept"), 0);
    EXPECT_EQ(guest(std::string(256, 'y')), 3);
    EXPECT_EQ(owner.readMessage(), "kept");

    appkit::AppSentinel inProcessGuest(m_name);
    const auto error = expectThrow<exception::BadRange>([&] { inProcessGuest.lock(std::string(300, 'z')); });
    ASSERT_TRUE(error);
    EXPECT_EQ(errorItem<exception::ExceptionInfo>(*error), std::string("Message string is too large "));
}

TEST_F(AppSentinelTest, GuestReadingRightAfterLockTakesItsOwnMessage)
{
    appkit::AppSentinel owner(m_name);
    ASSERT_TRUE(owner.lock(""));
    EXPECT_EQ(inChild([&] {
                  appkit::AppSentinel sentinel(m_name);
                  if (sentinel.lock("mine"))
                      return 1;
                  return sentinel.readMessage() == "mine" ? 0 : 2;
              }),
              0);
    EXPECT_EQ(owner.readMessage(), "");
}

TEST_F(AppSentinelTest, CrashedOwnerLeavesTheWaitingMessageToTheNextOwner)
{
    int toParent[2];
    int toChild[2];
    ASSERT_EQ(::pipe(toParent), 0);
    ASSERT_EQ(::pipe(toChild), 0);
    const pid_t owner = ::fork();
    if (owner == 0) {
        appkit::AppSentinel sentinel(m_name);
        const char state = sentinel.lock("") ? 'o' : 'g';
        [[maybe_unused]] auto w = ::write(toParent[1], &state, 1);
        char go = 0;
        [[maybe_unused]] auto r = ::read(toChild[0], &go, 1);
        ::_exit(0); // no destructor: as if the process crashed
    }
    char state = 0;
    ASSERT_EQ(::read(toParent[0], &state, 1), 1);
    EXPECT_EQ(state, 'o');

    EXPECT_EQ(guest("left behind"), 0);
    const char go = 1;
    ASSERT_EQ(::write(toChild[1], &go, 1), 1);
    ::waitpid(owner, nullptr, 0);
    for (int fd : {toParent[0], toParent[1], toChild[0], toChild[1]})
        ::close(fd);

    appkit::AppSentinel next(m_name);
    EXPECT_TRUE(next.lock(""));
    EXPECT_EQ(next.readMessage(), "left behind");
}

TEST_F(AppSentinelTest, DestroyedOwnerHandsOverAFreshEmptyBlock)
{
    {
        appkit::AppSentinel owner(m_name);
        ASSERT_TRUE(owner.lock(""));
        EXPECT_EQ(guest("never read"), 0);
    }
    EXPECT_EQ(inChild([&] {
                  appkit::AppSentinel sentinel(m_name);
                  if (!sentinel.lock(""))
                      return 1;
                  return sentinel.readMessage().empty() ? 0 : 2;
              }),
              0);
    // The lock file stays behind, and no owner runs: the next instance owns the name.
    EXPECT_TRUE(boost::filesystem::exists(lockFilePath()));
    appkit::AppSentinel again(m_name);
    EXPECT_TRUE(again.lock(""));
}

TEST_F(AppSentinelTest, OwnershipIsExclusiveWithinOneProcessToo)
{
    appkit::AppSentinel first(m_name);
    appkit::AppSentinel second(m_name);
    EXPECT_TRUE(first.lock(""));
    EXPECT_FALSE(second.lock("hello"));
    EXPECT_EQ(first.readMessage(), "hello");
}

TEST_F(AppSentinelTest, GuardMutexLeftLockedByADeadProcessDoesNotHangTheOwner)
{
    appkit::AppSentinel owner(m_name);
    ASSERT_TRUE(owner.lock(""));
    EXPECT_EQ(guest("before"), 0);
    ASSERT_EQ(inChild([&] {
                  bip::named_mutex mutex(bip::open_or_create, m_name.c_str());
                  mutex.lock();
                  return 0; // dies holding it
              }),
              0);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(owner.readMessage(), "before");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_EQ(guest("after"), 0);
    EXPECT_EQ(owner.readMessage(), "after");
}

TEST_F(AppSentinelTest, PlantedLinkIsNotFollowed)
{
    const boost::filesystem::path target = boost::filesystem::temp_directory_path() / (m_name + "-target");
    std::ofstream(target.string()) << "precious";
    boost::filesystem::create_symlink(target, lockFilePath());

    appkit::AppSentinel sentinel(m_name);
    EXPECT_THROW(sentinel.lock(""), bip::interprocess_exception);
    std::ifstream in(target.string());
    std::string content;
    in >> content;
    EXPECT_EQ(content, "precious");
    boost::filesystem::remove(target);
}

TEST_F(AppSentinelTest, NamesThatAreNoSinglePathComponentAreRefused)
{
    for (const char* name : {"", ".", "..", "a/b", "../escape"}) {
        SCOPED_TRACE(name);
        appkit::AppSentinel sentinel(name);
        EXPECT_TRUE(expectThrow<exception::InvalidValue>([&] { sentinel.lock(""); }));
    }
}
