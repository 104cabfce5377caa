#include "frontend/events/EventsModel.h"

#include <QVariantMap>

EventsModel::EventsModel(std::unique_ptr<oculon::EventsProvider> provider, QObject* parent)
    : QAbstractListModel(parent)
    , m_provider(std::move(provider))
{
    Q_ASSERT(m_provider);
    connect(m_provider.get(), &oculon::EventsProvider::aboutToInsert, this,
            [this](int from, int to) { beginInsertRows(QModelIndex(), from, to); });
    connect(m_provider.get(), &oculon::EventsProvider::inserted, this, [this] { endInsertRows(); });
}

EventsModel::~EventsModel() = default;

int EventsModel::rowCount(const QModelIndex& parent) const
{
    // A list: rows have no children.
    if (parent.isValid())
        return 0;
    return m_provider->count();
}

QVariant EventsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_provider->count() || role != DataRole)
        return QVariant();
    const oculon::Event& event = m_provider->get(index.row());
    return QVariantMap {
        {QStringLiteral("id"), event.id},
        {QStringLiteral("timestamp"), event.timestamp},
        {QStringLiteral("payloadText"), event.payload.text},
        {QStringLiteral("payloadLink"), event.payload.link},
        {QStringLiteral("priority"), QVariant::fromValue(event.priority)},
        {QStringLiteral("facility"), QVariant::fromValue(event.facility)},
    };
}

QHash<int, QByteArray> EventsModel::roleNames() const
{
    return {{DataRole, "event"}, {SortRole, "sort"}};
}
