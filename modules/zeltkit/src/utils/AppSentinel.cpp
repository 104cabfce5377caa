#include <utils/AppSentinel>

#include <exception/BadRange>
#include <exception/InvalidValue>

#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <boost/filesystem/operations.hpp>
#include <boost/filesystem/path.hpp>
#include <boost/interprocess/exceptions.hpp>
#include <boost/interprocess/mapped_region.hpp>
#include <boost/interprocess/shared_memory_object.hpp>
#include <boost/interprocess/sync/named_mutex.hpp>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

namespace bip = boost::interprocess;

namespace appkit {

namespace {

constexpr std::size_t messageBlockSize = 256;
constexpr unsigned objectPermissions = 0644;

// Long enough for any live holder, which keeps the mutex for a few system calls only.
const boost::posix_time::seconds guardMutexWait(2);

/// The guard mutex of one name, locked for the lifetime of this object.
class GuardMutexLock
{
public:
    explicit GuardMutexLock(const std::string& name)
    {
        if (lockFresh(name))
            return;
        // A process that died while holding the mutex leaves it locked for ever; its name is
        // dropped and a new mutex of that name takes over.
        m_mutex.reset();
        bip::named_mutex::remove(name.c_str());
        if (!lockFresh(name))
            throw bip::lock_exception();
    }

    GuardMutexLock(const GuardMutexLock&) = delete;
    GuardMutexLock& operator=(const GuardMutexLock&) = delete;

    ~GuardMutexLock() { m_mutex->unlock(); }

private:
    bool lockFresh(const std::string& name)
    {
        m_mutex.emplace(bip::open_or_create, name.c_str(), bip::permissions(objectPermissions));
        return m_mutex->timed_lock(boost::posix_time::microsec_clock::universal_time() + guardMutexWait);
    }

    std::optional<bip::named_mutex> m_mutex;
};

bool isSinglePathComponent(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos
           && name.find('\0') == std::string::npos;
}

[[noreturn]] void throwSystemError()
{
    throw bip::interprocess_exception(bip::error_info(errno));
}

} // namespace

AppSentinel::AppSentinel(std::string name)
    : m_name(std::move(name))
    , m_own(false)
    , m_lockFile(-1)
{
    bip::named_mutex::remove(m_name.c_str());
}

AppSentinel::~AppSentinel()
{
    bip::named_mutex::remove(m_name.c_str());
    if (m_own)
        bip::shared_memory_object::remove(m_name.c_str());
    if (m_lockFile != -1)
        ::close(m_lockFile);
}

bool AppSentinel::lock(const std::string& message)
{
    if (!isSinglePathComponent(m_name)) {
        BOOST_THROW_EXCEPTION(exception::InvalidValue()
                              << exception::ExceptionInfo("Sentinel name is not a single path component: " + m_name));
    }
    const boost::filesystem::path lockPath = boost::filesystem::temp_directory_path() / m_name;

    GuardMutexLock guard(m_name);

    if (m_lockFile != -1) {
        ::close(m_lockFile);
        m_lockFile = -1;
    }
    // Opened without following links, so that a link planted in the shared temporary directory
    // cannot point the lock (or the file's creation) elsewhere.
    m_lockFile = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (m_lockFile == -1)
        throwSystemError();

    // An open-file-description lock: released only when this descriptor closes (or the process
    // ends), and exclusive also against other descriptors of this same process.
    struct flock request {};
    request.l_type = F_WRLCK;
    request.l_whence = SEEK_SET;
    request.l_start = 0;
    request.l_len = 0;
    if (::fcntl(m_lockFile, F_OFD_SETLK, &request) == 0) {
        bip::shared_memory_object block(bip::open_or_create, m_name.c_str(), bip::read_write,
                                        bip::permissions(objectPermissions));
        block.truncate(messageBlockSize);
        m_region = std::make_unique<bip::mapped_region>(block, bip::read_write);
        m_own = true;
        return m_own;
    }
    if (errno != EAGAIN && errno != EACCES)
        throwSystemError();

    bip::shared_memory_object block(bip::open_only, m_name.c_str(), bip::read_write);
    m_region = std::make_unique<bip::mapped_region>(block, bip::read_write);
    if (m_region->get_size() < messageBlockSize)
        throw bip::interprocess_exception(bip::size_error);

    if (!message.empty()) {
        if (message.size() >= messageBlockSize) {
            BOOST_THROW_EXCEPTION(exception::BadRange() << exception::ExceptionInfo("Message string is too large "));
        }
        char* text = static_cast<char*>(m_region->get_address());
        std::memset(text, 0, messageBlockSize);
        std::memcpy(text, message.data(), message.size());
    }
    return m_own;
}

std::string AppSentinel::readMessage()
{
    if (!m_region)
        return {};
    GuardMutexLock guard(m_name);
    char* text = static_cast<char*>(m_region->get_address());
    std::string result(text, ::strnlen(text, messageBlockSize - 1));
    text[0] = '\0';
    return result;
}

} // namespace appkit
