#pragma once

#include "core/archive/sources/Source.h"
#include "core/archive/sources/SourceCredentials.h"

#include <gsl/pointers>

#include <QFuture>
#include <QObject>

#include <vector>

namespace orvex {
namespace archive {
namespace core {

/// The signals of a source manager; only the manager emits them. A source announced by
/// sourceAdded is already found; one named by sourceAboutToRemove still is; by sourceRemoved it is gone.
class SourceManagerSignals : public QObject
{
    Q_OBJECT

public:
    explicit SourceManagerSignals(QObject* parent = nullptr);

signals:
    void sourceAdded(orvex::archive::core::Source* source);
    void sourceAboutToRemove(const orvex::archive::core::Source::ID& id);
    void sourceRemoved(const orvex::archive::core::Source::ID& id);
};

/// The operator's archive sources. The manager owns its sources; callers keep plain pointers,
/// valid until sourceAboutToRemove of their id has returned or the manager is gone. Nothing
/// here reports a refusal of the archive server.
class SourceManager
{
public:
    using FutureSource = QFuture<Source*>;
    using SourceId = Source::ID;
    /// Null when there is no such source.
    using SourceOptional = Source*;
    using SourceSingle = gsl::not_null<Source*>;
    using SourceList = std::vector<gsl::not_null<Source*>>;
    using SourceManagerSignalsPin = gsl::not_null<const SourceManagerSignals*>;

    /// Takes the sources and the signal holder with it; emits nothing.
    virtual ~SourceManager() = default;

    /// Asks the archive server to create a source; it joins the list, announced by sourceAdded,
    /// when the reply arrives. The future carries no source.
    virtual FutureSource add(const QString& name, const QString& host, const SourceCredentials& credentials) = 0;
    /// Asks the archive server to delete the source and takes it off the list.
    virtual void remove(const SourceId& id) = 0;
    virtual SourceOptional find(const SourceId& id) const = 0;
    /// Every source known now, in the manager's order; does not wait for the server.
    virtual SourceList findAll() const = 0;
    /// Never null; lives as long as the manager.
    virtual SourceManagerSignalsPin sourceManagerSignals() const = 0;
};

} // namespace core
} // namespace archive
} // namespace orvex
