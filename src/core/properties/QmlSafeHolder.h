#pragma once

#include <QMetaObject>
#include <QObject>

#include <exception>

namespace orvexcore {

namespace detail {

/// Logs a holder conversion that failed in a call from QML and stores the fallback result in
/// \a args[0]: "" for a text, the holder's UNDEFINED, UNKNOWN or COUNT enumerator for a value
/// (one past the last enumerator when it has none of them).
void reportFailedQmlCall(const QMetaObject& metaObject, int methodIndex, void** args);

} // namespace detail

/// The instance of an enumeration holder that QML gets (singleton or context property). The
/// holder's static conversions throw for an unknown value or text, as C++ callers expect; an
/// exception must never unwind through the QML engine, so calls that arrive through the
/// meta-object system end here with a warning and a fallback result instead.
template<typename Holder>
class QmlSafeHolder final : public Holder
{
public:
    explicit QmlSafeHolder(QObject* parent = nullptr)
        : Holder(parent)
    {
    }

    int qt_metacall(QMetaObject::Call call, int id, void** args) override
    {
        try {
            return Holder::qt_metacall(call, id, args);
        } catch (const std::exception&) {
            detail::reportFailedQmlCall(Holder::staticMetaObject, id, args);
            return -1;
        }
    }
};

} // namespace orvexcore
