#include "frontend/archive/sources/SourceModel.h"

#include <algorithm>

namespace orvex {
namespace archive {
namespace frontend {

SourceModel::SourceModel(const SourceList& sources, QObject* parent)
    : QAbstractListModel(parent)
    , m_sources(sources)
{ }

SourceModel::~SourceModel() = default;

int SourceModel::rowCount(const QModelIndex& parent) const
{
    // A list: rows have no children.
    return parent.isValid() ? 0 : static_cast<int>(m_sources.size());
}

QVariant SourceModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const core::SourceSettings settings = m_sources[static_cast<std::size_t>(index.row())].source->settings();
    switch (role) {
    case IdRole:
        return settings.id;
    case NameRole:
        return settings.name;
    case HostRole:
        return settings.http.host;
    default:
        return {};
    }
}

QHash<int, QByteArray> SourceModel::roleNames() const
{
    return {{IdRole, "id"}, {NameRole, "name"}, {HostRole, "host"}};
}

void SourceModel::addSource(gsl::not_null<const core::Source*> source)
{
    if (findSource(source->id()) != m_sources.end())
        return;
    const int row = rowCount();
    beginInsertRows(QModelIndex(), row, row);
    m_sources.push_back(SourceObject {source});
    endInsertRows();
}

void SourceModel::removeSource(const QString& id)
{
    const auto found = findSource(id);
    if (found == m_sources.end())
        return;
    const int row = static_cast<int>(found - m_sources.cbegin());
    beginRemoveRows(QModelIndex(), row, row);
    m_sources.erase(m_sources.begin() + row);
    endRemoveRows();
}

SourceModel::SourceList::const_iterator SourceModel::findSource(const QString& id) const
{
    return std::find_if(m_sources.cbegin(), m_sources.cend(),
                        [&id](const SourceObject& object) { return object.source->id() == id; });
}

} // namespace frontend
} // namespace archive
} // namespace orvex
