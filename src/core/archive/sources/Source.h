#pragma once

#include "core/archive/sources/SourceSettings.h"

#include <gsl/pointers>

#include <QObject>

namespace orvex {
namespace archive {
namespace core {

/// The signals of one archive source; only the source that owns the holder emits them.
class SourceSignals : public QObject
{
    Q_OBJECT

public:
    explicit SourceSignals(QObject* parent = nullptr);

signals:
    void nameChanged(const QString& name);
    void hostChanged(const QString& host);
};

/// One archive source. Its manager owns it.
class Source
{
public:
    using ID = orvexcore::ID;
    using DeviceId = orvexcore::DeviceID;
    using SourceSignalsPin = gsl::not_null<const SourceSignals*>;

    virtual ~Source() = default;

    virtual ID id() const = 0;
    virtual DeviceId deviceId() const = 0;
    /// Asks the archive server to move the source to \a host; announces the new host by hostChanged.
    virtual void changeHost(const QString& host, const QString& login, const QString& password) = 0;
    virtual SourceSettings settings() const = 0;
    /// Never null; lives as long as the source.
    virtual SourceSignalsPin sourceSignals() const = 0;
};

} // namespace core
} // namespace archive
} // namespace orvex
