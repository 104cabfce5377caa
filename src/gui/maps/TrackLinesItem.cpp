#include "gui/maps/TrackLinesItem.h"

#include <QAbstractItemModel>
#include <QGeoPath>
#include <QMatrix4x4>
#include <QMetaMethod>
#include <QSGFlatColorMaterial>
#include <QSGGeometryNode>
#include <QSGTransformNode>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

const double pi = 3.14159265358979323846;
/// Web Mercator stops here; beyond, the projection runs to infinity.
const double maxLatitude = 85.05112878;
/// Vertices a new line reserves, so short tracks do not grow in many small steps.
const int minimalCapacity = 16;
/// The side of the square of reference points, in pixels of a 256-pixel tile at the map's zoom:
/// small enough to stay near the centre, large enough for a well-conditioned fit.
const double referenceSide = 64.0;

/// Vertices for \a needed, with room for the track to grow by half again; even, as segments
/// take vertices in pairs.
int capacityFor(int needed)
{
    const int capacity = std::max(minimalCapacity, needed + needed / 2);
    return capacity + capacity % 2;
}

QSGGeometry* newGeometry(int capacity, float lineWidth)
{
    auto* geometry = new QSGGeometry(QSGGeometry::defaultAttributes_Point2D(), capacity);
    geometry->setDrawingMode(QSGGeometry::DrawLines);
    geometry->setLineWidth(lineWidth);
    return geometry;
}

/// The projective map of the unit square onto the quadrilateral \a q (corners of (0,0), (1,0),
/// (1,1), (0,1) in that order), rows of a 3 x 3 matrix. False for a degenerate quadrilateral.
bool squareToQuad(const QPointF q[4], double h[9])
{
    const double sx = q[0].x() - q[1].x() + q[2].x() - q[3].x();
    const double sy = q[0].y() - q[1].y() + q[2].y() - q[3].y();
    const double dx1 = q[1].x() - q[2].x();
    const double dx2 = q[3].x() - q[2].x();
    const double dy1 = q[1].y() - q[2].y();
    const double dy2 = q[3].y() - q[2].y();
    const double den = dx1 * dy2 - dx2 * dy1;
    if (!std::isfinite(den) || std::abs(den) < 1e-12)
        return false;
    const double g = (sx * dy2 - sy * dx2) / den;
    const double k = (dx1 * sy - dy1 * sx) / den;
    h[0] = q[1].x() - q[0].x() + g * q[1].x();
    h[1] = q[3].x() - q[0].x() + k * q[3].x();
    h[2] = q[0].x();
    h[3] = q[1].y() - q[0].y() + g * q[1].y();
    h[4] = q[3].y() - q[0].y() + k * q[3].y();
    h[5] = q[0].y();
    h[6] = g;
    h[7] = k;
    h[8] = 1.0;
    return true;
}

} // namespace

struct TrackLinesItem::Line
{
    // Kept on the GUI thread.
    /// Distinct points taken in, and the first and last of them: a path that still starts with
    /// the same point and still has the last one where it was has grown at its end.
    int count = 0;
    QGeoCoordinate first;
    QGeoCoordinate last;
    QColor color;
    /// Points taken in since the last frame, as Mercator coordinates relative to the origin.
    std::vector<QPointF> pending;
    /// The node's segments go: the pending points are the whole line.
    bool restart = true;
    bool colorDirty = true;

    // Kept by the scene graph's synchronisation, while the GUI thread waits.
    QSGGeometryNode* node = nullptr;
    int used = 0;
    bool hasPrevious = false;
    QSGGeometry::Point2D previous {0, 0};
};

TrackLinesItem::TrackLinesItem(QQuickItem* parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents, true);
    setClip(true);
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
}

TrackLinesItem::~TrackLinesItem() = default;

QObject* TrackLinesItem::model() const
{
    return m_model.data();
}

void TrackLinesItem::setModel(QObject* model)
{
    auto* itemModel = qobject_cast<QAbstractItemModel*>(model);
    if (itemModel == m_model.data())
        return;
    for (const QMetaObject::Connection& connection : qAsConst(m_modelConnections))
        disconnect(connection);
    m_modelConnections.clear();
    m_model = itemModel;
    readRoles();
    connectModel();
    reload();
    emit modelChanged();
}

QQuickItem* TrackLinesItem::map() const
{
    return m_map.data();
}

void TrackLinesItem::setMap(QQuickItem* map)
{
    m_mapGiven = map != nullptr;
    if (map == m_map.data())
        return;
    m_map = map;
    followMap();
    emit mapChanged();
}

void TrackLinesItem::setColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    for (size_t row = 0; row < m_lines.size(); ++row)
        readColor(static_cast<int>(row), *m_lines[row]);
    emit colorChanged();
}

void TrackLinesItem::setLineWidth(qreal width)
{
    if (qFuzzyCompare(width, m_lineWidth))
        return;
    m_lineWidth = width;
    m_widthDirty = true;
    update();
    emit lineWidthChanged();
}

QColor TrackLinesItem::lineColor(int row) const
{
    return row >= 0 && row < count() ? m_lines[static_cast<size_t>(row)]->color : QColor();
}

int TrackLinesItem::pointCount(int row) const
{
    return row >= 0 && row < count() ? m_lines[static_cast<size_t>(row)]->count : -1;
}

QPointF TrackLinesItem::toMercator(const QGeoCoordinate& coordinate)
{
    const double latitude = std::clamp(coordinate.latitude(), -maxLatitude, maxLatitude) * pi / 180.0;
    const double x = coordinate.longitude() / 360.0 + 0.5;
    const double y = 0.5 - std::log(std::tan(pi / 4.0 + latitude / 2.0)) / (2.0 * pi);
    return {x, y};
}

QGeoCoordinate TrackLinesItem::fromMercator(const QPointF& mercator)
{
    const double longitude = (mercator.x() - 0.5) * 360.0;
    const double latitude = std::atan(std::sinh(pi * (1.0 - 2.0 * mercator.y()))) * 180.0 / pi;
    return QGeoCoordinate(latitude, longitude);
}

void TrackLinesItem::componentComplete()
{
    QQuickItem::componentComplete();
    // A colour rule declared in QML on this item.
    m_colorMethod = metaObject()->indexOfMethod("trackColor(QVariant,QVariant)");
    if (m_colorMethod >= 0) {
        for (size_t row = 0; row < m_lines.size(); ++row)
            readColor(static_cast<int>(row), *m_lines[row]);
    }
    findMap();
    polish();
}

void TrackLinesItem::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemParentHasChanged && !m_mapGiven) {
        findMap();
        polish();
    } else if (change == ItemSceneChange && value.window) {
        m_matrixDirty = true;
        polish();
    }
}

void TrackLinesItem::findMap()
{
    if (m_mapGiven)
        return;
    QQuickItem* found = nullptr;
    for (QQuickItem* item = parentItem(); item && !found; item = item->parentItem()) {
        if (item->metaObject()->indexOfMethod("fromCoordinate(QGeoCoordinate,bool)") >= 0)
            found = item;
    }
    if (found != m_map.data()) {
        m_map = found;
        followMap();
        emit mapChanged();
    }
}

void TrackLinesItem::followMap()
{
    for (const QMetaObject::Connection& connection : qAsConst(m_mapConnections))
        disconnect(connection);
    m_mapConnections.clear();
    if (m_map) {
        // Every change of the view moves the lines: the transform is taken again before the frame.
        const QMetaMethod polishSlot = staticMetaObject.method(staticMetaObject.indexOfMethod("viewChanged()"));
        const QMetaObject* meta = m_map->metaObject();
        for (const char* name :
             {"center", "zoomLevel", "bearing", "tilt", "fieldOfView", "width", "height", "x", "y", "mapReady"}) {
            const int index = meta->indexOfProperty(name);
            if (index >= 0 && meta->property(index).hasNotifySignal())
                m_mapConnections << connect(m_map, meta->property(index).notifySignal(), this, polishSlot);
        }
    }
    m_matrixDirty = true;
    polish();
}

void TrackLinesItem::viewChanged()
{
    polish();
}

void TrackLinesItem::updatePolish()
{
    if (!m_map)
        findMap();
    m_matrixDirty = true;
    m_matrixValid = false;
    update();
    if (!m_map || !parentItem())
        return;
    // Cover the map, wherever the parent stands.
    setPosition(parentItem()->mapFromItem(m_map, QPointF()));
    setSize(m_map->size());

    const QGeoCoordinate center = m_map->property("center").value<QGeoCoordinate>();
    const double zoom = m_map->property("zoomLevel").toDouble();
    if (!center.isValid() || !m_hasOrigin)
        return;
    // Four points around the centre as the map projects them give its projection of the plane
    // exactly: an affine map when the map is flat, a projective one when it is tilted.
    const QPointF centre = toMercator(center);
    const double side = referenceSide / (256.0 * std::pow(2.0, zoom));
    const QPointF corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    QPointF screen[4];
    for (int i = 0; i < 4; ++i) {
        const QGeoCoordinate reference = fromMercator(centre + corners[i] * side);
        QPointF onMap;
        if (!QMetaObject::invokeMethod(m_map, "fromCoordinate", Q_RETURN_ARG(QPointF, onMap),
                                       Q_ARG(QGeoCoordinate, reference), Q_ARG(bool, false)))
            return;
        if (!std::isfinite(onMap.x()) || !std::isfinite(onMap.y()))
            return;
        screen[i] = m_map->mapToItem(this, onMap);
    }
    double h[9];
    if (!squareToQuad(screen, h))
        return;
    // Vertices are relative to the origin; the square's coordinates relative to the centre in
    // units of its side.
    const double tx = (m_origin.x() - centre.x()) / side;
    const double ty = (m_origin.y() - centre.y()) / side;
    for (int row = 0; row < 3; ++row) {
        const double* r = h + row * 3;
        m_matrix[row * 3 + 0] = r[0] / side;
        m_matrix[row * 3 + 1] = r[1] / side;
        m_matrix[row * 3 + 2] = r[0] * tx + r[1] * ty + r[2];
    }
    // Keep w positive on the visible plane.
    if (m_matrix[8] < 0) {
        for (double& value : m_matrix)
            value = -value;
    }
    m_matrixValid = true;
}

void TrackLinesItem::connectModel()
{
    QAbstractItemModel* model = m_model.data();
    if (!model)
        return;
    m_modelConnections << connect(
        model, &QAbstractItemModel::dataChanged, this,
        [this](const QModelIndex& topLeft, const QModelIndex& bottomRight, const QVector<int>& roles) {
            if (!topLeft.parent().isValid())
                changeRows(topLeft.row(), bottomRight.row(), roles);
        });
    m_modelConnections << connect(model, &QAbstractItemModel::rowsInserted, this,
                                  [this](const QModelIndex& parent, int first, int last) {
                                      if (!parent.isValid())
                                          insertRows(first, last);
                                  });
    m_modelConnections << connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                                  [this](const QModelIndex& parent, int first, int last) {
                                      if (!parent.isValid())
                                          removeRows(first, last);
                                  });
    m_modelConnections << connect(model, &QAbstractItemModel::modelReset, this, [this] {
        readRoles();
        reload();
    });
    m_modelConnections << connect(model, &QAbstractItemModel::layoutAboutToBeChanged, this,
                                  &TrackLinesItem::rememberRows);
    m_modelConnections << connect(model, &QAbstractItemModel::layoutChanged, this, &TrackLinesItem::reorderRows);
    m_modelConnections << connect(model, &QAbstractItemModel::rowsAboutToBeMoved, this, &TrackLinesItem::rememberRows);
    m_modelConnections << connect(model, &QAbstractItemModel::rowsMoved, this, &TrackLinesItem::reorderRows);
    m_modelConnections << connect(model, &QObject::destroyed, this, [this] {
        // The model is only a QObject by now: nothing of it may be read.
        m_model = nullptr;
        m_modelConnections.clear();
        reload();
    });
}

void TrackLinesItem::readRoles()
{
    m_pathRole = m_trackRole = m_alarmLevelRole = m_unitTypeRole = -1;
    if (!m_model)
        return;
    const QHash<int, QByteArray> names = m_model->roleNames();
    for (auto it = names.cbegin(); it != names.cend(); ++it) {
        if (it.value() == "trackPath")
            m_pathRole = it.key();
        else if (it.value() == "track")
            m_trackRole = it.key();
        else if (it.value() == "alarmLevel")
            m_alarmLevelRole = it.key();
        else if (it.value() == "deviceUnitType")
            m_unitTypeRole = it.key();
    }
}

void TrackLinesItem::reload()
{
    for (std::unique_ptr<Line>& line : m_lines)
        dropLine(line);
    m_lines.clear();
    m_remembered.clear();
    // A new origin near the lines to come keeps their vertices precise.
    m_hasOrigin = false;
    const int rows = m_model ? m_model->rowCount() : 0;
    if (rows > 0)
        insertRows(0, rows - 1);
    else
        emit countChanged();
}

void TrackLinesItem::insertRows(int first, int last)
{
    first = std::clamp(first, 0, count());
    std::vector<std::unique_ptr<Line>> added;
    for (int row = first; row <= last; ++row)
        added.push_back(std::make_unique<Line>());
    m_lines.insert(m_lines.begin() + first, std::make_move_iterator(added.begin()),
                   std::make_move_iterator(added.end()));
    for (int row = first; row <= last && row < count(); ++row) {
        Line& line = *m_lines[static_cast<size_t>(row)];
        readPath(row, line);
        readColor(row, line);
    }
    emit countChanged();
}

void TrackLinesItem::removeRows(int first, int last)
{
    first = std::max(first, 0);
    last = std::min(last, count() - 1);
    if (first > last)
        return;
    for (int row = first; row <= last; ++row)
        dropLine(m_lines[static_cast<size_t>(row)]);
    m_lines.erase(m_lines.begin() + first, m_lines.begin() + last + 1);
    emit countChanged();
}

void TrackLinesItem::rememberRows()
{
    m_remembered.clear();
    if (!m_model)
        return;
    m_remembered.reserve(m_lines.size());
    for (int row = 0; row < count(); ++row)
        m_remembered.emplace_back(m_model->index(row, 0));
}

void TrackLinesItem::reorderRows()
{
    if (!m_model || m_remembered.size() != m_lines.size()) {
        reload();
        return;
    }
    // Lines follow their rows to where the rows went; their points stay as they are.
    const int rows = m_model->rowCount();
    std::vector<std::unique_ptr<Line>> moved(static_cast<size_t>(std::max(rows, 0)));
    for (size_t old = 0; old < m_lines.size(); ++old) {
        const QPersistentModelIndex& index = m_remembered[old];
        const int row = index.isValid() ? index.row() : -1;
        if (row >= 0 && row < rows && !moved[static_cast<size_t>(row)])
            moved[static_cast<size_t>(row)] = std::move(m_lines[old]);
        else
            dropLine(m_lines[old]);
    }
    m_remembered.clear();
    m_lines = std::move(moved);
    for (int row = 0; row < rows; ++row) {
        std::unique_ptr<Line>& line = m_lines[static_cast<size_t>(row)];
        if (!line) {
            line = std::make_unique<Line>();
            readPath(row, *line);
            readColor(row, *line);
        }
    }
    emit countChanged();
}

void TrackLinesItem::changeRows(int first, int last, const QVector<int>& roles)
{
    const bool path = roles.isEmpty() || (m_pathRole >= 0 && roles.contains(m_pathRole))
        || (m_trackRole >= 0 && roles.contains(m_trackRole));
    const bool colour = roles.isEmpty() || (m_alarmLevelRole >= 0 && roles.contains(m_alarmLevelRole))
        || (m_unitTypeRole >= 0 && roles.contains(m_unitTypeRole));
    if (!path && !colour)
        return;
    last = std::min(last, count() - 1);
    for (int row = std::max(first, 0); row <= last; ++row) {
        Line& line = *m_lines[static_cast<size_t>(row)];
        if (path)
            readPath(row, line);
        if (colour)
            readColor(row, line);
    }
}

QList<QGeoCoordinate> TrackLinesItem::pathOf(int row) const
{
    const QModelIndex index = m_model->index(row, 0);
    if (m_pathRole >= 0) {
        const QVariant value = m_model->data(index, m_pathRole);
        if (value.userType() == qMetaTypeId<QGeoPath>())
            return value.value<QGeoPath>().path();
    }
    QList<QGeoCoordinate> path;
    if (m_trackRole >= 0) {
        const QVariantList list = m_model->data(index, m_trackRole).toList();
        path.reserve(list.size());
        for (const QVariant& point : list)
            path.append(point.value<QGeoCoordinate>());
    }
    return path;
}

void TrackLinesItem::readPath(int row, Line& line)
{
    if (!m_model)
        return;
    const QList<QGeoCoordinate> path = pathOf(row);
    const int size = path.size();
    auto take = [&](int from) {
        for (int i = from; i < size; ++i) {
            const QGeoCoordinate& point = path.at(i);
            if (!point.isValid())
                continue;
            const QPointF mercator = toMercator(point);
            if (!m_hasOrigin) {
                m_origin = mercator;
                m_hasOrigin = true;
                polish();
            }
            line.pending.push_back(mercator - m_origin);
        }
    };
    if (line.count > 0 && size >= line.count && path.first() == line.first && path.at(line.count - 1) == line.last) {
        if (size == line.count)
            return;
        // The same line, longer: only the new stretch goes to the scene graph.
        take(line.count);
    } else {
        if (line.count > 0 || !line.pending.empty() || line.used > 0)
            ++m_rebuilds;
        line.pending.clear();
        line.restart = true;
        take(0);
    }
    line.count = size;
    line.first = size > 0 ? path.first() : QGeoCoordinate();
    line.last = size > 0 ? path.last() : QGeoCoordinate();
    markDirty(line);
}

void TrackLinesItem::readColor(int row, Line& line)
{
    QColor colour = m_color;
    if (m_colorMethod >= 0 && m_model) {
        const QModelIndex index = m_model->index(row, 0);
        const QVariant level = m_alarmLevelRole >= 0 ? m_model->data(index, m_alarmLevelRole) : QVariant();
        const QVariant unit = m_unitTypeRole >= 0 ? m_model->data(index, m_unitTypeRole) : QVariant();
        QVariant result;
        metaObject()
            ->method(m_colorMethod)
            .invoke(this, Qt::DirectConnection, Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, level),
                    Q_ARG(QVariant, unit));
        const QColor ruled = result.value<QColor>();
        if (ruled.isValid())
            colour = ruled;
    }
    if (colour == line.color)
        return;
    line.color = colour;
    line.colorDirty = true;
    markDirty(line);
}

void TrackLinesItem::markDirty(Line& line)
{
    m_dirty.insert(&line);
    update();
}

void TrackLinesItem::dropLine(std::unique_ptr<Line>& line)
{
    if (!line)
        return;
    m_dirty.remove(line.get());
    if (line->node)
        m_dropped.push_back(line->node);
    line.reset();
    update();
}

QSGNode* TrackLinesItem::updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData*)
{
    auto* root = static_cast<QSGTransformNode*>(oldNode);
    if (!root) {
        root = new QSGTransformNode;
        if (m_hadNodes) {
            // The scene graph went with every node: the lines come again from the model.
            for (std::unique_ptr<Line>& line : m_lines)
                line->node = nullptr;
            m_dropped.clear();
            QMetaObject::invokeMethod(this, &TrackLinesItem::reload, Qt::QueuedConnection);
        }
        m_hadNodes = true;
        m_matrixDirty = true;
        m_widthDirty = true;
    }
    for (QSGGeometryNode* node : m_dropped) {
        root->removeChildNode(node);
        delete node;
    }
    m_dropped.clear();

    if (m_matrixDirty) {
        const double* m = m_matrix;
        // Without a projection every vertex falls on one point: nothing shows.
        const QMatrix4x4 matrix = m_matrixValid ? QMatrix4x4(float(m[0]), float(m[1]), 0, float(m[2]), //
                                                             float(m[3]), float(m[4]), 0, float(m[5]), //
                                                             0, 0, 0, 0, //
                                                             float(m[6]), float(m[7]), 0, float(m[8]))
                                                : QMatrix4x4(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1);
        root->setMatrix(matrix);
        root->markDirty(QSGNode::DirtyMatrix);
        m_matrixDirty = false;
    }
    const float width = static_cast<float>(m_lineWidth);
    if (m_widthDirty) {
        for (std::unique_ptr<Line>& line : m_lines) {
            if (line->node) {
                line->node->geometry()->setLineWidth(width);
                line->node->markDirty(QSGNode::DirtyGeometry);
            }
        }
        m_widthDirty = false;
    }

    for (Line* line : qAsConst(m_dirty)) {
        if (!line->node) {
            line->node = new QSGGeometryNode;
            line->node->setFlags(QSGNode::OwnsGeometry | QSGNode::OwnsMaterial);
            line->node->setMaterial(new QSGFlatColorMaterial);
            line->restart = true;
            root->appendChildNode(line->node);
        }
        QSGGeometryNode* node = line->node;
        if (line->colorDirty) {
            static_cast<QSGFlatColorMaterial*>(node->material())->setColor(line->color);
            node->markDirty(QSGNode::DirtyMaterial);
            line->colorDirty = false;
        }
        if (line->restart) {
            line->used = 0;
            line->hasPrevious = false;
        }
        const int points = static_cast<int>(line->pending.size());
        const int segments = line->hasPrevious ? points : std::max(points - 1, 0);
        const int needed = line->used + 2 * segments;
        QSGGeometry* geometry = node->geometry();
        bool grew = false;
        if (!geometry || line->restart || needed > geometry->vertexCount()) {
            // A new buffer with room to grow; the segments kept so far move over once.
            QSGGeometry* grown = newGeometry(capacityFor(needed), width);
            if (geometry && line->used > 0)
                std::memcpy(grown->vertexData(), geometry->vertexData(),
                            static_cast<size_t>(line->used) * sizeof(QSGGeometry::Point2D));
            node->setGeometry(grown);
            geometry = grown;
            grew = true;
        }
        auto* vertices = geometry->vertexDataAsPoint2D();
        for (const QPointF& point : line->pending) {
            const QSGGeometry::Point2D vertex {static_cast<float>(point.x()), static_cast<float>(point.y())};
            if (line->hasPrevious) {
                vertices[line->used++] = line->previous;
                vertices[line->used++] = vertex;
            }
            line->previous = vertex;
            line->hasPrevious = true;
        }
        // Spare vertices of a new buffer repeat one point: pairs of no length, which draw nothing,
        // and stay so until segments overwrite them.
        if (grew) {
            for (int i = line->used; i < geometry->vertexCount(); ++i)
                vertices[i] = line->previous;
        }
        line->restart = false;
        if (line->pending.capacity() > 64)
            std::vector<QPointF>().swap(line->pending);
        else
            line->pending.clear();
        node->markDirty(QSGNode::DirtyGeometry);
    }
    m_dirty.clear();
    return root;
}
