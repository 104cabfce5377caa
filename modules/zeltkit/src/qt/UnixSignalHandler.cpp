#include <qt/UnixSignalHandler>

#include <exception/InvalidValue>

#include <QCoreApplication>
#include <QSocketNotifier>

#include <sys/socket.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace appkit {

std::atomic<int> UnixSignalHandler::m_handlers[UnixSignalHandler::max_signal] = {};

UnixSignalHandler::UnixSignalHandler(int signal, QObject* parent)
    : QObject(parent), m_signal(signal), m_sockets{0, 0}, m_notifier(nullptr)
{
    if (signal < 0 || signal >= max_signal) {
        BOOST_THROW_EXCEPTION(exception::InvalidValue()
                              << exception::ExceptionInfo("Signal number out of range: " + std::to_string(signal)));
    }
    Expects(m_handlers[signal].load() == 0);

    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, m_sockets) != 0) {
        m_sockets[0] = m_sockets[1] = 0;
        return;
    }
    // The signal handler must never block: when the pair is full the byte is dropped instead.
    const int flags = ::fcntl(m_sockets[0], F_GETFL);
    if (flags != -1)
        ::fcntl(m_sockets[0], F_SETFL, flags | O_NONBLOCK);

    m_notifier = new QSocketNotifier(m_sockets[1], QSocketNotifier::Read, this);
    // The descriptor form of activated() is overloaded in Qt 5.15; the int form reaches the slot.
    connect(m_notifier, SIGNAL(activated(int)), this, SLOT(read(int)));

    ::signal(signal, &UnixSignalHandler::handle);
    m_handlers[signal].store(m_sockets[0] + 1);
}

UnixSignalHandler::~UnixSignalHandler()
{
    // The pair stays open: a delivery racing with this destructor may still write into it.
    if (m_notifier)
        m_handlers[m_signal].store(0);
}

void UnixSignalHandler::handle(int signal)
{
    if (signal < 0 || signal >= max_signal)
        return;
    const int entry = m_handlers[signal].load();
    if (entry == 0)
        return;
    const int savedErrno = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(entry - 1, &byte, 1);
    errno = savedErrno;
}

void UnixSignalHandler::read(int socket)
{
    m_notifier->setEnabled(false);
    char byte = 0;
    if (::read(socket, &byte, 1) != 0) {
        emit raised();
        m_notifier->setEnabled(true);
    }
}

void installUnixSignalHandler(gsl::not_null<QCoreApplication*> app)
{
    for (int signal : {SIGINT, SIGTERM}) {
        auto* handler = new UnixSignalHandler(signal, app.get());
        QObject::connect(handler, &UnixSignalHandler::raised, app.get(), &QCoreApplication::quit,
                         Qt::QueuedConnection);
    }
}

} // namespace appkit
