#pragma once

#include <core/tracks/ObjectClass.h>

#include <QAbstractListModel>

/// The object class switches of the filtration settings as a list model, one row per class of
/// its map in ascending class order; a snapshot that QML edits and hands back to the helper.
class FiltrationModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Roles
    {
        NameRole = Qt::UserRole + 1,
        CheckedRole,
    };
    Q_ENUM(Roles)

    explicit FiltrationModel(const orvexcore::ObjectClass::Checks& checks, QObject* parent = nullptr);
    ~FiltrationModel() override;

    orvexcore::ObjectClass::Checks checks() const;
    /// Resets the model when the map differs from the held one.
    void setChecks(const orvexcore::ObjectClass::Checks& checks);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    /// Stores a row's switch and announces the row.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QHash<int, QByteArray> roleNames() const override;

private:
    orvexcore::ObjectClass::Checks::iterator entry(const QModelIndex& index);

    orvexcore::ObjectClass::Checks m_checks;
};
