#pragma once

#include <core/zones/GeoZone.h>

#include <QAbstractListModel>
#include <QVariantList>
#include <QVariantMap>

#include <functional>

namespace oculon {
class LogicalZone;
}

/// Edits one zone list in place: the edit copy its helper hands over. Every edit emits the list
/// model's notification first and `edited` after it.
class GeoZoneEditorModel : public QAbstractListModel
{
    Q_OBJECT

public:
    using Zones = oculon::SharedGeoZones;
    using Zone = oculon::GeoZone;
    using Area = oculon::GeoZone::Area;

    enum Roles {
        PathRole = Qt::UserRole + 1,
        SelectedRole,
        ColorRole,
        AltitudeRole,
        DataRole,
        VisibleRole,
    };
    Q_ENUM(Roles)

    explicit GeoZoneEditorModel(QObject* parent = nullptr);
    ~GeoZoneEditorModel() override;

    void setZones(Zones zones);
    /// The held list changed behind the model.
    void forcedUpdate();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QHash<int, QByteArray> roleNames() const override;

    Q_INVOKABLE void addZone(const QVariantList& varListPath);
    Q_INVOKABLE void changeZone(int index, const QVariantList& varListPath);
    Q_INVOKABLE void removeZone(int index);

signals:
    void edited();
    void removedZone(int index);

protected:
    virtual bool canAppend() const;
    virtual void append(const Area& area) = 0;
    virtual QVariantMap getData(int row) const;

    Zones& zones();
    const Zones& zones() const;
    const Zone& zone(int row) const;
    Zone& zone(int row);
    /// A row of the held list (false without a list).
    bool isRow(const QModelIndex& index) const;
    void announceRowChanged(const QModelIndex& index);

private:
    Zones m_zones;
};

/// Blank zones: new zones are orange, and a zone's colour is editable.
class BlankZoneEditorModel : public GeoZoneEditorModel
{
    Q_OBJECT

public:
    explicit BlankZoneEditorModel(QObject* parent = nullptr);
    ~BlankZoneEditorModel() override;

    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

protected:
    void append(const Area& area) override;
};

/// Logical zones: new zones take the chosen type; the altitude limits have setters of their own.
class LogicalZoneEditorModel : public GeoZoneEditorModel
{
    Q_OBJECT
    Q_PROPERTY(int currentTypeId READ currentTypeId WRITE setCurrentTypeId NOTIFY currentTypeIdChanged)
    /// Whether every zone whose two limits are bounded has its minimum at or below its maximum:
    /// a limit bounded again by its box is not compared with the other as it is typed, and a zone
    /// with the two out of order is not to be saved.
    Q_PROPERTY(bool limitsInOrder READ limitsInOrder NOTIFY limitsInOrderChanged)

public:
    explicit LogicalZoneEditorModel(QObject* parent = nullptr);
    ~LogicalZoneEditorModel() override;

    int currentTypeId() const;
    void setCurrentTypeId(int id);
    bool limitsInOrder() const;

    Q_INVOKABLE void setMinAltitude(int index, double altitude);
    Q_INVOKABLE void setIsMinAltitudeInfinite(int index, bool value);
    Q_INVOKABLE void setIsMaxAltitudeInfinite(int index, bool value);

signals:
    void currentTypeIdChanged(int id);
    void limitsInOrderChanged();

protected:
    /// Only with a type of the list chosen, so that no row is announced that is not added.
    bool canAppend() const override;
    void append(const Area& area) override;
    QVariantMap getData(int row) const override;

private:
    void editLogical(int index, const std::function<void(oculon::LogicalZone&)>& edit);

    int m_currentTypeId = -1;
};
