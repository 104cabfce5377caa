#include <qt/DeferredCall>

#include <exception/InvalidValue>

#include <QTimer>
#include <QtGlobal>

#include <exception>

namespace qt {

DeferredCall::DeferredCall(std::function<void()> func, int msec, QObject* parent)
    : QObject(parent), m_func(std::move(func)), m_timer(new QTimer(this))
{
    if (!m_func)
        BOOST_THROW_EXCEPTION(exception::InvalidValue() << exception::ExceptionInfo("Deferred call without a function"));
    m_timer->setInterval(msec);
    connect(m_timer, &QTimer::timeout, this, &DeferredCall::trigger);
}

void DeferredCall::startTimer()
{
    m_timer->start();
}

void DeferredCall::trigger() const
{
    // An exception must not unwind into the event loop, which cannot handle it.
    try {
        m_func();
    } catch (const std::exception& error) {
        qWarning("Deferred call failed: %s", error.what());
    } catch (...) {
        qWarning("Deferred call failed with an unknown exception");
    }
    // Stopping after the call also cancels a request the function made on this object.
    m_timer->stop();
}

} // namespace qt
