#include "frontend/PrioritizerModel.h"

#include <core/tracks/ObjectClass.h>

#include <exception/General>

#include <QCoreApplication>
#include <QVariantMap>

namespace {

const QString defaultWeightName = QStringLiteral("default");
const QString minMeasuresWeightName = QStringLiteral("minMeasuresCount");

/// The zone types model's identifier and name roles.
constexpr int zoneTypeIdRole = Qt::UserRole + 2;
constexpr int zoneTypeNameRole = Qt::UserRole + 3;

/// Translated once, at first use.
const QHash<QString, QString>& radarDataUids()
{
    static const QHash<QString, QString> table {
        {minMeasuresWeightName, QCoreApplication::translate("PrioritizerModel", "Min measurement count")},
    };
    return table;
}

} // namespace

PrioritizerModel::PrioritizerModel(gsl::not_null<const QAbstractListModel*> zoneTypes, QObject* parent)
    : QAbstractListModel(parent)
    , m_zoneTypeModel(zoneTypes)
{
    m_plist.insertWeight(PrioritizerList::Category::classes, defaultWeightName, 0.0F);
    QVariantList classes;
    for (const auto objectClass : orvexcore::ObjectClass::list(false)) {
        classes << QVariantMap {{QStringLiteral("uid"), orvexcore::ObjectClass::toString(objectClass)},
                                {QStringLiteral("text"), orvexcore::ObjectClass::toDisplayString(objectClass)}};
    }
    m_namesInCat.insert(PrioritizerList::Category::classes, classes);
    m_plist.insertWeight(PrioritizerList::Category::radarData, minMeasuresWeightName, 0.0F);
    m_notExtendCat.insert(PrioritizerList::Category::radarData);
    m_plist.insertWeight(PrioritizerList::Category::zones, defaultWeightName, 0.0F);
    // A snapshot: types added later are offered by the next model.
    QVariantList zones;
    for (int row = 0; row < m_zoneTypeModel->rowCount(); ++row) {
        const QModelIndex index = m_zoneTypeModel->index(row, 0);
        zones << QVariantMap {{QStringLiteral("uid"), m_zoneTypeModel->data(index, zoneTypeIdRole)},
                              {QStringLiteral("text"), m_zoneTypeModel->data(index, zoneTypeNameRole)}};
    }
    m_namesInCat.insert(PrioritizerList::Category::zones, zones);
}

orvexcore::PrioritySettings PrioritizerModel::settings() const
{
    return m_plist.settings();
}

void PrioritizerModel::setSettings(const orvexcore::PrioritySettings& settings)
{
    beginResetModel();
    m_plist.setSettings(settings);
    endResetModel();
}

int PrioritizerModel::rowCount(const QModelIndex& parent) const
{
    // A list: rows have no children, or views would look for rows below each row.
    if (parent.isValid())
        return 0;
    return m_plist.size();
}

bool PrioritizerModel::isValidRow(const QModelIndex& index) const
{
    return index.isValid() && index.model() == this && index.row() < rowCount();
}

QVariant PrioritizerModel::displayName(const PrioritizerList::Weight& weight, const QString& category) const
{
    if (weight.name == defaultWeightName)
        return tr("Default");
    if (category == PrioritizerList::Category::classes) {
        // Files and device services may bring names that are no class key: shown as they are.
        try {
            return orvexcore::ObjectClass::toDisplayString(orvexcore::ObjectClass::fromString(weight.name));
        } catch (const std::exception&) {
            return weight.name;
        }
    }
    if (category == PrioritizerList::Category::zones) {
        bool isNumber = false;
        const int id = weight.name.toInt(&isNumber);
        if (!isNumber)
            return QVariant();
        for (int row = 0; row < m_zoneTypeModel->rowCount(); ++row) {
            const QModelIndex index = m_zoneTypeModel->index(row, 0);
            if (m_zoneTypeModel->data(index, zoneTypeIdRole) == QVariant(id))
                return m_zoneTypeModel->data(index, zoneTypeNameRole);
        }
        return QVariant();
    }
    if (category == PrioritizerList::Category::radarData)
        return radarDataUids().value(weight.name);
    return weight.name;
}

QVariant PrioritizerModel::data(const QModelIndex& index, int role) const
{
    if (!isValidRow(index))
        return QVariant();
    const PrioritizerList::Weight weight = m_plist.weightAt(index.row());
    const QString category = m_plist.categoryAt(index.row());
    switch (role) {
    case NameRole:
        return displayName(weight, category);
    case ValueRole:
        return QVariant(weight.value);
    case CategoryRole:
        return category;
    case ConstantRole:
        return weight.name == defaultWeightName || m_notExtendCat.contains(category);
    default:
        return QVariant();
    }
}

bool PrioritizerModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!isValidRow(index) || role != ValueRole)
        return false;
    m_plist[index.row()].value = value.toFloat();
    emit dataChanged(index, index);
    return true;
}

QHash<int, QByteArray> PrioritizerModel::roleNames() const
{
    return {{NameRole, "name"}, {ValueRole, "value"}, {CategoryRole, "category"}, {ConstantRole, "constable"}};
}

void PrioritizerModel::addWeight(QString categoryUid, QString uid, float value)
{
    if (categoryUid.isEmpty() || uid.isEmpty() || m_notExtendCat.contains(categoryUid))
        return;
    const auto [index, found] = m_plist.weightIdx(categoryUid, uid);
    if (found)
        return;
    // A new category goes after all others.
    const int row = m_plist.hasCategory(categoryUid) ? index + 1 : rowCount();
    beginInsertRows(QModelIndex(), row, row);
    m_plist.insertWeight(categoryUid, uid, value);
    endInsertRows();
}

void PrioritizerModel::removeWeight(int index)
{
    if (index < 0 || index >= rowCount())
        return;
    beginRemoveRows(QModelIndex(), index, index);
    m_plist.removeAt(index);
    endRemoveRows();
}

bool PrioritizerModel::isExtendable(QString category) const
{
    return !m_notExtendCat.contains(category);
}

QVariant PrioritizerModel::weightsNameInCat(QString category) const
{
    return m_namesInCat.value(category);
}
