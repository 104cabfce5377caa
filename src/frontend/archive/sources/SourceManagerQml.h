#pragma once

#include "frontend/archive/sources/SourceQml.h"

#include <core/archive/sources/SourceManager.h>

#include <QHash>
#include <QObject>

#include <gsl/pointers>

namespace orvex {
namespace archive {
namespace frontend {

/// Adds and removes the archive's sources for QML and hands out a wrapper per source. A
/// wrapper goes (deferred) when its source is removed.
class SourceManagerQml : public QObject
{
    Q_OBJECT

public:
    using SourceManagerSingle = gsl::not_null<core::SourceManager*>;

    /// Wraps every source the manager holds now; the manager must outlive the facade.
    SourceManagerQml(SourceManagerSingle sourceManager, QObject* parent = nullptr);
    ~SourceManagerQml() override;

    /// Returns at once; the source appears when the archive server has answered.
    Q_INVOKABLE void addSource(const QString& name, const QString& host, const QString& login, const QString& password);
    Q_INVOKABLE void removeSource(const QString& id);
    /// Null for an id the facade does not hold.
    Q_INVOKABLE orvex::archive::frontend::SourceQml* source(const QString& id);

private:
    void wrap(core::Source* source);
    void forget(const QString& id);

    SourceManagerSingle m_sourceManager;
    QHash<QString, SourceQml*> m_sources;
};

} // namespace frontend
} // namespace archive
} // namespace orvex
