#include "frontend/player/RecordsPlayerModel.h"

RecordsPlayerModel::RecordsPlayerModel(gsl::not_null<orvexcore::DeviceManager*> deviceManager, QObject* parent)
    : QAbstractListModel(parent)
    , m_deviceManager(deviceManager)
{
    connect(m_deviceManager.get(), &orvexcore::DeviceManager::idChanged, this, &RecordsPlayerModel::onIdChanged);
}

RecordsPlayerModel::~RecordsPlayerModel() = default;

int RecordsPlayerModel::rowCount(const QModelIndex& parent) const
{
    // A list: rows have no children.
    if (parent.isValid())
        return 0;
    return m_playerData.size();
}

QVariant RecordsPlayerModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_playerData.size() || role != Qt::DisplayRole)
        return QVariant();
    const auto device = m_deviceManager->find(m_playerData[index.row()].uid);
    if (device == m_deviceManager->end())
        return QVariant();
    return device->name();
}

bool RecordsPlayerModel::enablePlayer(const QString& uid)
{
    if (find(uid) >= 0)
        return false;
    const int row = m_playerData.size();
    beginInsertRows(QModelIndex(), row, row);
    m_playerData.append(RadarPlayerData {uid, RecordsPlayer::STOP, false});
    endInsertRows();
    return true;
}

void RecordsPlayerModel::disablePlayer(const QString& uid)
{
    const int row = find(uid);
    if (row < 0)
        return;
    beginRemoveRows(QModelIndex(), row, row);
    m_playerData.removeAt(row);
    // The current row stays on its device: one before it moves it up, itself leaves none.
    if (row == m_currentIdx)
        m_currentIdx = -1;
    else if (row < m_currentIdx)
        --m_currentIdx;
    endRemoveRows();
}

QString RecordsPlayerModel::uid() const
{
    return hasCurrent() ? m_playerData[m_currentIdx].uid : QString();
}

RecordsPlayer::Commands RecordsPlayerModel::command(const QString& uid) const
{
    const int row = find(uid);
    return row >= 0 ? m_playerData[row].currCmd : RecordsPlayer::DISABLE;
}

bool RecordsPlayerModel::isPlayerEnabled(QString uid) const
{
    return find(uid) >= 0;
}

bool RecordsPlayerModel::isPlayerDirSet() const
{
    return true;
}

RecordsPlayer::Commands RecordsPlayerModel::command() const
{
    return hasCurrent() ? m_playerData[m_currentIdx].currCmd : RecordsPlayer::DISABLE;
}

void RecordsPlayerModel::setIndex(int idx)
{
    if (idx >= m_playerData.size())
        return;
    m_currentIdx = idx;
    if (idx < 0)
        return;
    emit commandChanged(m_playerData[idx].currCmd);
    emit repeatEnabledChanged(m_playerData[idx].repeatEnabled);
}

void RecordsPlayerModel::setCommand(RecordsPlayer::Commands command)
{
    if (!hasCurrent())
        return;
    m_playerData[m_currentIdx].currCmd = command;
    emit commandChanged(m_playerData[m_currentIdx].currCmd);
}

bool RecordsPlayerModel::repeatEnabled() const
{
    return hasCurrent() && m_playerData[m_currentIdx].repeatEnabled;
}

void RecordsPlayerModel::setRepeatEnabled(bool enabled)
{
    if (!hasCurrent())
        return;
    m_playerData[m_currentIdx].repeatEnabled = enabled;
    emit repeatEnabledChanged(m_playerData[m_currentIdx].repeatEnabled);
}

int RecordsPlayerModel::find(const QString& uid) const
{
    for (int row = 0; row < m_playerData.size(); ++row) {
        if (m_playerData[row].uid == uid)
            return row;
    }
    return -1;
}

bool RecordsPlayerModel::hasCurrent() const
{
    return m_currentIdx >= 0 && m_currentIdx < m_playerData.size();
}

void RecordsPlayerModel::onIdChanged(const QString& previous, const QString& current)
{
    const int row = find(previous);
    if (row < 0)
        return;
    m_playerData[row].uid = current;
    const QModelIndex changed = index(row, 0);
    emit dataChanged(changed, changed);
    emit uidChanged(previous, current);
}
