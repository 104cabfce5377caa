#pragma once

#include "ControllerObjectsProvider.h"

#include <QAbstractListModel>

#include <memory>

/// The controller records as a QML list, one row per record of the provider, in its order.
class ControllersModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Roles { UidRole = Qt::UserRole + 1, DataRole };
    Q_ENUM(Roles)

    ControllersModel(std::shared_ptr<oculon::ControllerObjectsProvider> provider, QObject* parent);
    ~ControllersModel() override;

    /// The row of the first record of \a uid, or -1.
    Q_INVOKABLE int deviceIndexByUid(const QString& uid) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    std::shared_ptr<oculon::ControllerObjectsProvider> m_provider;
};
