#pragma once

#include <QColor>
#include <QGeoCoordinate>
#include <QList>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QQuickItem>
#include <QSet>

#include <memory>
#include <vector>

class QAbstractItemModel;
class QSGGeometryNode;

/// Draws the track line of every row of a track model over a map, all in one scene-graph subtree:
/// per row one geometry node of line segments whose vertices are Web-Mercator coordinates relative
/// to an origin of the item, under one transform node that the map's own projection sets. A moving
/// map changes only that transform; a growing track adds only its new segments. The points come
/// from the row's "trackPath" (a geographic path), or its "track" (a list of coordinates) where the
/// model has no path.
///
/// The transform comes from four points near the map's centre as the map projects them, so it
/// holds for any tile size, bearing and tilt (a tilted map is a projective transform of the
/// plane). Longitudes do not wrap: a track that crosses the 180th meridian draws that crossing
/// segment the long way round.
///
/// The colour of a row comes from a function `trackColor(alarmLevel, unitType)` declared on the
/// item in QML, asked again when the row's "alarmLevel" or "deviceUnitType" changes; without it
/// every line has `color`. The item follows the map's size and position and takes no input.
class TrackLinesItem : public QQuickItem
{
    Q_OBJECT
    /// The model whose rows are drawn; any item model.
    Q_PROPERTY(QObject* model READ model WRITE setModel NOTIFY modelChanged)
    /// The Map that projects the lines: the nearest ancestor with "fromCoordinate" when not set.
    Q_PROPERTY(QQuickItem* map READ map WRITE setMap NOTIFY mapChanged)
    /// The colour of every line when the item has no `trackColor` function.
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    /// Width of the lines in pixels.
    Q_PROPERTY(qreal lineWidth READ lineWidth WRITE setLineWidth NOTIFY lineWidthChanged)
    /// The number of lines (rows) drawn.
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    /// How many times a line was built again from its whole path rather than extended.
    Q_PROPERTY(int rebuildCount READ rebuildCount)

public:
    explicit TrackLinesItem(QQuickItem* parent = nullptr);
    ~TrackLinesItem() override;

    QObject* model() const;
    void setModel(QObject* model);
    QQuickItem* map() const;
    void setMap(QQuickItem* map);
    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    qreal lineWidth() const { return m_lineWidth; }
    void setLineWidth(qreal width);
    int count() const { return static_cast<int>(m_lines.size()); }
    int rebuildCount() const { return m_rebuilds; }

    /// The colour of the line of \a row, invalid outside the rows.
    Q_INVOKABLE QColor lineColor(int row) const;
    /// The number of distinct points the line of \a row has taken in, -1 outside the rows.
    Q_INVOKABLE int pointCount(int row) const;

    /// Web-Mercator coordinates of \a coordinate: x east and y south, both in [0, 1].
    static QPointF toMercator(const QGeoCoordinate& coordinate);
    static QGeoCoordinate fromMercator(const QPointF& mercator);

signals:
    void modelChanged();
    void mapChanged();
    void colorChanged();
    void lineWidthChanged();
    void countChanged();

protected:
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    void updatePolish() override;
    QSGNode* updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* data) override;

private slots:
    void viewChanged();

private:
    struct Line;

    void connectModel();
    void readRoles();
    void reload();
    void insertRows(int first, int last);
    void removeRows(int first, int last);
    void rememberRows();
    void reorderRows();
    void changeRows(int first, int last, const QVector<int>& roles);
    void readPath(int row, Line& line);
    void readColor(int row, Line& line);
    QList<QGeoCoordinate> pathOf(int row) const;
    void markDirty(Line& line);
    void findMap();
    void followMap();
    void dropLine(std::unique_ptr<Line>& line);

    QPointer<QAbstractItemModel> m_model;
    QPointer<QQuickItem> m_map;
    bool m_mapGiven = false;
    QList<QMetaObject::Connection> m_modelConnections;
    QList<QMetaObject::Connection> m_mapConnections;
    QColor m_color = QColor(QStringLiteral("gray"));
    qreal m_lineWidth = 3;
    int m_pathRole = -1;
    int m_trackRole = -1;
    int m_alarmLevelRole = -1;
    int m_unitTypeRole = -1;
    int m_colorMethod = -1;

    std::vector<std::unique_ptr<Line>> m_lines;
    std::vector<QPersistentModelIndex> m_remembered;
    QSet<Line*> m_dirty;
    /// Nodes of lines gone since the last frame, removed from the tree at the next one.
    std::vector<QSGGeometryNode*> m_dropped;
    bool m_hasOrigin = false;
    QPointF m_origin;
    /// Mercator (relative to the origin) to item pixels, rows of a 3 x 3 projective matrix.
    double m_matrix[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
    bool m_matrixValid = false;
    bool m_matrixDirty = true;
    bool m_widthDirty = true;
    bool m_hadNodes = false;
    int m_rebuilds = 0;
};
