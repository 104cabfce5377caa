#include "frontend/ClassifierModel.h"

#include <json/JsonComposer>
#include <json/JsonParser>

#include <QJSValue>
#include <QJsonArray>

const QString ClassifierModel::nameKey = QStringLiteral("name");

ClassifierModel::ClassifierModel(const QJsonObject& classifierParams, QObject* parent)
    : QAbstractListModel(parent)
    , m_classifierParams(classifierParams)
{ }

void ClassifierModel::setClassifierParams(const QJsonObject& classifierParams)
{
    beginResetModel();
    m_classifierParams = classifierParams;
    endResetModel();
    emit nameChanged(name());
}

void ClassifierModel::setClassifierParams(const orvexcore::EvalSetsSettings& settings)
{
    setClassifierParams(json::toValue(settings).toObject());
}

QJsonObject ClassifierModel::classifierParams() const
{
    return m_classifierParams;
}

QString ClassifierModel::name() const
{
    try {
        return json::fromObject<QString>(m_classifierParams, nameKey);
    } catch (const std::exception&) {
        return QString();
    }
}

void ClassifierModel::setName(const QString& name)
{
    if (name.isEmpty())
        return;
    m_classifierParams.insert(nameKey, name);
    emit nameChanged(name);
}

void ClassifierModel::selectClass(orvexcore::ObjectClass::Value objectClass)
{
    beginResetModel();
    m_objectClass = objectClass;
    endResetModel();
}

QString ClassifierModel::classKey() const
{
    return orvexcore::ObjectClass::toString(m_objectClass);
}

QJsonArray ClassifierModel::classArray() const
{
    return m_classifierParams.value(classKey()).toArray();
}

void ClassifierModel::appendUnit(QVariantMap unit)
{
    // Without a selected class there are no rows to announce one after.
    if (m_objectClass == orvexcore::ObjectClass::UNDEFINED)
        return;
    QJsonArray units = classArray();
    const int row = units.size();
    units.append(QJsonObject::fromVariantMap(unit));
    beginInsertRows(QModelIndex(), row, row);
    m_classifierParams.insert(classKey(), units);
    endInsertRows();
}

void ClassifierModel::removeUnit(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    QJsonArray units = classArray();
    units.removeAt(row);
    beginRemoveRows(QModelIndex(), row, row);
    m_classifierParams.insert(classKey(), units);
    endRemoveRows();
}

int ClassifierModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() || m_objectClass == orvexcore::ObjectClass::UNDEFINED)
        return 0;
    return classArray().size();
}

QVariant ClassifierModel::variantData(int row) const
{
    // Every number as a double: QJsonValue would hand whole numbers out as integers.
    const QJsonObject unit = classArray().at(row).toObject();
    QVariantMap map;
    for (auto member = unit.begin(); member != unit.end(); ++member)
        map.insert(member.key(), member->isDouble() ? QVariant(member->toDouble()) : member->toVariant());
    return map;
}

void ClassifierModel::setVariantData(int row, const QVariantMap& unit)
{
    QJsonArray units = classArray();
    units.replace(row, QJsonObject::fromVariantMap(unit));
    m_classifierParams.insert(classKey(), units);
}

QVariant ClassifierModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.model() != this || role != DataRole || index.row() >= rowCount())
        return QVariant();
    return variantData(index.row());
}

bool ClassifierModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.model() != this || role != DataRole || index.row() >= rowCount())
        return false;
    // Script objects arrive from QML as JS values.
    const QVariant unit = value.userType() == qMetaTypeId<QJSValue>() ? value.value<QJSValue>().toVariant() : value;
    setVariantData(index.row(), unit.toMap());
    emit dataChanged(index, index);
    return true;
}

QHash<int, QByteArray> ClassifierModel::roleNames() const
{
    return {{DataRole, "data"}};
}
