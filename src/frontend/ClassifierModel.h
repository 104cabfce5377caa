#pragma once

#include <core/tracks/EvalSetsSettings.h>
#include <core/tracks/ObjectClass.h>

#include <QAbstractListModel>
#include <QJsonArray>
#include <QJsonObject>
#include <QVariantMap>

/// One radar's classifier parameters as QML edits them: the evaluation units of the selected
/// object class as a flat list, the name of the set, and the whole object kept with the units of
/// every other class and any key it does not know.
class ClassifierModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)

public:
    enum Roles {
        DataRole = Qt::UserRole + 1,
    };
    Q_ENUM(Roles)

    /// The key of the parameter set's name in the object.
    static const QString nameKey;

    /// No class is selected: no rows.
    explicit ClassifierModel(const QJsonObject& classifierParams, QObject* parent = nullptr);

    void setClassifierParams(const QJsonObject& classifierParams);
    /// The record has no name: the name becomes empty.
    void setClassifierParams(const orvexcore::EvalSetsSettings& settings);
    QJsonObject classifierParams() const;

    /// Empty when the object has no name string.
    QString name() const;
    /// An empty name is ignored.
    void setName(const QString& name);

    /// Shows the units of \a objectClass (a reset, also for the class already shown).
    Q_INVOKABLE void selectClass(orvexcore::ObjectClass::Value objectClass);
    /// Appends a unit to the selected class; nothing while no class is selected.
    Q_INVOKABLE void appendUnit(QVariantMap unit);
    /// Removes a unit of the selected class; nothing for a row outside its units.
    Q_INVOKABLE void removeUnit(int row);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    /// The whole unit under the data role, as a map.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void nameChanged(QString name);

private:
    QString classKey() const;
    QJsonArray classArray() const;
    QVariant variantData(int row) const;
    void setVariantData(int row, const QVariantMap& unit);

    QJsonObject m_classifierParams;
    orvexcore::ObjectClass::Value m_objectClass = orvexcore::ObjectClass::UNDEFINED;
};
