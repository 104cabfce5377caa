#pragma once

#include "frontend/PrioritizerList.h"

#include <QAbstractListModel>
#include <QHash>
#include <QSet>
#include <QVariant>

#include <gsl/pointers>

/// The prioritizer weights as a list model, one row per weight, grouped by category: names shown
/// as class, zone type and radar data texts, "default" and radar data rows marked as not to be
/// deleted, and per category the names that may be added.
class PrioritizerModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Roles {
        NameRole = Qt::UserRole + 1,
        ValueRole,
        CategoryRole,
        ConstantRole,
    };
    Q_ENUM(Roles)

    /// \a zoneTypes, the logical zone types model, must outlive the model.
    explicit PrioritizerModel(gsl::not_null<const QAbstractListModel*> zoneTypes, QObject* parent = nullptr);

    orvexcore::PrioritySettings settings() const;
    void setSettings(const orvexcore::PrioritySettings& settings);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    /// Only the value role; a value that is no number stores 0.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QHash<int, QByteArray> roleNames() const override;

    /// Adds a weight at the end of its category; nothing for an empty key or name, a category
    /// that takes no additions, or a name the category already holds.
    Q_INVOKABLE void addWeight(QString categoryUid, QString uid, float value);
    Q_INVOKABLE void removeWeight(int index);
    Q_INVOKABLE bool isExtendable(QString category) const;
    /// The choices of the category: a list of {"uid", "text"} maps.
    Q_INVOKABLE QVariant weightsNameInCat(QString category) const;

private:
    bool isValidRow(const QModelIndex& index) const;
    QVariant displayName(const PrioritizerList::Weight& weight, const QString& category) const;

    const gsl::not_null<const QAbstractListModel*> m_zoneTypeModel;
    PrioritizerList m_plist;
    QSet<QString> m_notExtendCat;
    QHash<QString, QVariantList> m_namesInCat;
};
