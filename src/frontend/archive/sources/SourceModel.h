#pragma once

#include <core/archive/sources/Source.h>

#include <QAbstractListModel>

#include <gsl/pointers>

#include <vector>

namespace orvex {
namespace archive {
namespace frontend {

/// The archive's sources as the settings page lists them, one row per source id. Start-up keeps
/// it in step with the source manager; a row leaves before its source is destroyed.
class SourceModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Roles {
        IdRole = Qt::UserRole + 1,
        NameRole,
        HostRole,
    };
    Q_ENUM(Roles)

    struct SourceObject
    {
        gsl::not_null<const core::Source*> source;
    };
    using SourceList = std::vector<SourceObject>;

    SourceModel(const SourceList& sources, QObject* parent = nullptr);
    ~SourceModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    /// Appends a row unless one of the same id is there.
    void addSource(gsl::not_null<const core::Source*> source);
    void removeSource(const QString& id);
    SourceList::const_iterator findSource(const QString& id) const;

private:
    SourceList m_sources;
};

} // namespace frontend
} // namespace archive
} // namespace orvex
