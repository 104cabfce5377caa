// The track lines item over a real item model: which rows become which scene-graph nodes, a grown
// path adding only its new segments, a replaced path built again, rows coming, going, moving and
// reset, the colour rule of the QML function, and the lines of the live track store seen through its
// model and the map's track view.
#include "QtMessageCapture.h"

#include <core/devices/FixedUnitInfoManager.h>
#include <frontend/devices/DeviceUnitInfoModel.h>
#include <frontend/tracks/BaseTrackObjectsProviderImpl.h>
#include <frontend/tracks/TracksModel.h>
#include <frontend/tracks/TracksModelsQml.h>
#include <gui/maps/TrackLinesItem.h>

#include <json/JsonComposer>

#include <QJsonArray>

#include <QElapsedTimer>
#include <QGeoPath>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSGFlatColorMaterial>
#include <QSGGeometryNode>
#include <QSGTransformNode>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <memory>

namespace zelttest {
namespace {

enum Role { PathRole = Qt::UserRole + 1, LevelRole, UnitRole, SortRole };

/// The item with its scene-graph synchronisation called by the test, as a window would.
class LinesProbe : public TrackLinesItem
{
    Q_OBJECT

public:
    using TrackLinesItem::TrackLinesItem;

    QSGTransformNode* sync()
    {
        m_root.reset(static_cast<QSGTransformNode*>(updatePaintNode(m_root.release(), nullptr)));
        return m_root.get();
    }

    /// The colours of the nodes' materials, sorted by name.
    QStringList nodeColours() const
    {
        QStringList names;
        for (QSGGeometryNode* node : nodes())
            names << static_cast<QSGFlatColorMaterial*>(node->material())->color().name();
        names.sort();
        return names;
    }

    /// The geometry nodes under the transform, in no particular order.
    std::vector<QSGGeometryNode*> nodes() const
    {
        std::vector<QSGGeometryNode*> found;
        for (QSGNode* node = m_root ? m_root->firstChild() : nullptr; node; node = node->nextSibling())
            found.push_back(static_cast<QSGGeometryNode*>(node));
        return found;
    }

private:
    std::unique_ptr<QSGTransformNode> m_root;
};

QGeoPath pathOf(int first, int last)
{
    QGeoPath path;
    for (int i = first; i <= last; ++i)
        path.addCoordinate(QGeoCoordinate(55.75 + i * 0.001, 37.6 + i * 0.002));
    return path;
}

/// The segments of \a node as pairs of points, without the spare pairs of no length.
std::vector<std::pair<QPointF, QPointF>> segmentsOf(const QSGGeometryNode* node)
{
    std::vector<std::pair<QPointF, QPointF>> segments;
    const QSGGeometry* geometry = node->geometry();
    const auto* vertices = geometry->vertexDataAsPoint2D();
    for (int i = 0; i + 1 < geometry->vertexCount(); i += 2) {
        const QPointF a(vertices[i].x, vertices[i].y);
        const QPointF b(vertices[i + 1].x, vertices[i + 1].y);
        if (a != b)
            segments.emplace_back(a, b);
    }
    return segments;
}

/// The segments a path of \a coordinates must have, relative to the origin \a origin.
std::vector<std::pair<QPointF, QPointF>> expectedSegments(const QGeoPath& path, const QPointF& origin)
{
    std::vector<std::pair<QPointF, QPointF>> segments;
    const QList<QGeoCoordinate> points = path.path();
    auto relative = [&](int i) {
        const QPointF point = TrackLinesItem::toMercator(points.at(i)) - origin;
        return QPointF(static_cast<float>(point.x()), static_cast<float>(point.y()));
    };
    for (int i = 1; i < points.size(); ++i)
        segments.emplace_back(relative(i - 1), relative(i));
    return segments;
}

class TrackLinesItemTest : public ::testing::Test
{
protected:
    TrackLinesItemTest()
    {
        static const bool registered = [] {
            qmlRegisterType<LinesProbe>("Test.Lines", 1, 0, "LinesProbe");
            return true;
        }();
        (void)registered;
        model.setItemRoleNames(
            {{PathRole, "trackPath"}, {LevelRole, "alarmLevel"}, {UnitRole, "deviceUnitType"}, {SortRole, "sort"}});
    }

    /// A probe made from QML, with the colour rule of the track layer when \a withRule.
    LinesProbe* makeProbe(bool withRule)
    {
        QQmlComponent component(&engine);
        component.setData(withRule ? "import QtQuick 2.15\nimport Test.Lines 1.0\n"
                                     "LinesProbe { function trackColor(level, unit) {\n"
                                     "  if (level === 2) return 'red'\n"
                                     "  if (unit === 1) return 'blue'\n"
                                     "  return 'green' } }"
                                   : "import QtQuick 2.15\nimport Test.Lines 1.0\nLinesProbe { color: 'gray' }",
                          QUrl());
        probe.reset(qobject_cast<LinesProbe*>(component.create()));
        EXPECT_TRUE(probe) << component.errorString().toStdString();
        return probe.get();
    }

    void addRow(const QGeoPath& path, int level = 0, int unit = 0, int sort = 0)
    {
        auto* item = new QStandardItem;
        item->setData(QVariant::fromValue(path), PathRole);
        item->setData(level, LevelRole);
        item->setData(unit, UnitRole);
        item->setData(sort, SortRole);
        model.appendRow(item);
    }

    /// Every warning and critical line logged so far.
    QStringList problems() const { return messages.texts(QtWarningMsg) + messages.texts(QtCriticalMsg); }

    QtMessageCapture messages;
    QQmlEngine engine;
    QStandardItemModel model;
    std::unique_ptr<LinesProbe> probe;
};

TEST_F(TrackLinesItemTest, AGrownPathAddsItsNewSegmentsAndAReplacedOneIsBuiltAgain)
{
    struct Case
    {
        const char* name;
        QGeoPath next;
        bool rebuilt;
    };
    const Case cases[] = {
        {"two more points", pathOf(0, 6), false},
        {"one more point", pathOf(0, 5), false},
        {"unchanged", pathOf(0, 4), false},
        {"the oldest point dropped", pathOf(1, 6), true},
        {"shorter from the same start", pathOf(0, 2), true},
        {"last point moved",
         [] {
             QGeoPath path = pathOf(0, 4);
             path.replaceCoordinate(4, QGeoCoordinate(55.9, 37.9));
             return path;
         }(),
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model.clear();
        LinesProbe* lines = makeProbe(false);
        ASSERT_TRUE(lines);
        lines->setModel(&model);
        addRow(pathOf(0, 4));
        lines->sync();
        ASSERT_EQ(lines->nodes().size(), 1u);
        const QSGGeometry* before = lines->nodes().front()->geometry();
        const QPointF origin = TrackLinesItem::toMercator(pathOf(0, 0).path().first());
        EXPECT_EQ(segmentsOf(lines->nodes().front()), expectedSegments(pathOf(0, 4), origin));

        model.item(0)->setData(QVariant::fromValue(c.next), PathRole);
        lines->sync();
        ASSERT_EQ(lines->nodes().size(), 1u);
        EXPECT_EQ(lines->rebuildCount(), c.rebuilt ? 1 : 0);
        EXPECT_EQ(lines->pointCount(0), c.next.size());
        EXPECT_EQ(segmentsOf(lines->nodes().front()), expectedSegments(c.next, origin));
        if (!c.rebuilt) {
            EXPECT_EQ(lines->nodes().front()->geometry(), before) << "extended in place, within its reserve";
        }
    }
    EXPECT_TRUE(problems().isEmpty()) << problems().join('\n').toStdString();
}

TEST_F(TrackLinesItemTest, ALongTrackGrowingPointByPointKeepsEverySegment)
{
    LinesProbe* lines = makeProbe(false);
    ASSERT_TRUE(lines);
    lines->setModel(&model);
    addRow(pathOf(0, 1));
    lines->sync();
    int reallocations = 0;
    const QSGGeometry* geometry = lines->nodes().front()->geometry();
    for (int last = 2; last < 600; ++last) {
        model.item(0)->setData(QVariant::fromValue(pathOf(0, last)), PathRole);
        lines->sync();
        if (lines->nodes().front()->geometry() != geometry) {
            ++reallocations;
            geometry = lines->nodes().front()->geometry();
        }
    }
    EXPECT_EQ(lines->rebuildCount(), 0);
    const QPointF origin = TrackLinesItem::toMercator(pathOf(0, 0).path().first());
    EXPECT_EQ(segmentsOf(lines->nodes().front()), expectedSegments(pathOf(0, 599), origin));
    // The buffer grows by half again each time: a handful of moves for 600 points.
    EXPECT_LE(reallocations, 12);
    EXPECT_LE(geometry->vertexCount(), 2 * 599 * 3 / 2 + 2);
}

TEST_F(TrackLinesItemTest, RowsComingGoingMovingAndResetKeepOneNodePerRow)
{
    LinesProbe* lines = makeProbe(false);
    ASSERT_TRUE(lines);
    QSortFilterProxyModel sorted;
    sorted.setSourceModel(&model);
    sorted.setSortRole(SortRole);
    sorted.setDynamicSortFilter(true);
    sorted.sort(0);
    lines->setModel(&sorted);
    addRow(pathOf(0, 3), 0, 0, 1);
    addRow(pathOf(10, 15), 0, 0, 2);
    addRow(pathOf(20, 28), 0, 0, 3);
    lines->sync();
    EXPECT_EQ(lines->count(), 3);
    EXPECT_EQ(lines->nodes().size(), 3u);
    EXPECT_EQ((std::vector<int> {lines->pointCount(0), lines->pointCount(1), lines->pointCount(2)}),
              (std::vector<int> {4, 6, 9}));

    // A new sort order moves the lines with their rows; nothing is built again.
    model.item(0)->setData(9, SortRole);
    EXPECT_EQ((std::vector<int> {lines->pointCount(0), lines->pointCount(1), lines->pointCount(2)}),
              (std::vector<int> {6, 9, 4}));
    // The moved row still extends in place.
    model.item(0)->setData(QVariant::fromValue(pathOf(0, 4)), PathRole);
    EXPECT_EQ(lines->pointCount(2), 5);
    lines->sync();
    EXPECT_EQ(lines->rebuildCount(), 0);
    EXPECT_EQ(lines->nodes().size(), 3u);

    // A removed row takes its node along at the next frame.
    model.removeRow(1);
    EXPECT_EQ(lines->count(), 2);
    lines->sync();
    ASSERT_EQ(lines->nodes().size(), 2u);
    std::vector<size_t> segmentCounts {segmentsOf(lines->nodes().at(0)).size(),
                                       segmentsOf(lines->nodes().at(1)).size()};
    std::sort(segmentCounts.begin(), segmentCounts.end());
    EXPECT_EQ(segmentCounts, (std::vector<size_t> {4, 8})) << "the lines of 5 and 9 points stay";

    // A reset: every line comes again from the model.
    model.clear();
    model.setItemRoleNames(
        {{PathRole, "trackPath"}, {LevelRole, "alarmLevel"}, {UnitRole, "deviceUnitType"}, {SortRole, "sort"}});
    addRow(pathOf(30, 31));
    lines->sync();
    EXPECT_EQ(lines->count(), 1);
    ASSERT_EQ(lines->nodes().size(), 1u);
    EXPECT_EQ(segmentsOf(lines->nodes().front()).size(), 1u);

    // No model: no lines; nor when the model goes away.
    lines->setModel(nullptr);
    lines->sync();
    EXPECT_EQ(lines->count(), 0);
    EXPECT_TRUE(lines->nodes().empty());
    {
        QStandardItemModel passing;
        passing.setItemRoleNames({{PathRole, "trackPath"}});
        auto* item = new QStandardItem;
        item->setData(QVariant::fromValue(pathOf(0, 3)), PathRole);
        passing.appendRow(item);
        QSortFilterProxyModel proxy;
        proxy.setSourceModel(&passing);
        lines->setModel(&proxy);
        EXPECT_EQ(lines->count(), 1);
    }
    EXPECT_EQ(lines->model(), nullptr);
    EXPECT_EQ(lines->count(), 0);
    lines->sync();
    EXPECT_TRUE(lines->nodes().empty());
}

TEST_F(TrackLinesItemTest, TheColourRuleFollowsTheLevelAndTheUnitType)
{
    struct Case
    {
        int level;
        int unit;
        QColor colour;
    };
    const Case cases[] = {{0, 0, "green"}, {0, 1, "blue"}, {2, 1, "red"}, {2, 0, "red"}};
    LinesProbe* lines = makeProbe(true);
    ASSERT_TRUE(lines);
    lines->setModel(&model);
    for (const Case& c : cases)
        addRow(pathOf(0, 2), c.level, c.unit);
    lines->sync();
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(lines->lineColor(row), cases[row].colour) << row;
    EXPECT_EQ(lines->nodeColours(), (QStringList {"#0000ff", "#008000", "#ff0000", "#ff0000"}));

    // The level changes: the colour follows, the points stay.
    model.item(0)->setData(2, LevelRole);
    model.item(2)->setData(0, LevelRole);
    lines->sync();
    EXPECT_EQ(lines->lineColor(0), QColor("red"));
    EXPECT_EQ(lines->lineColor(2), QColor("blue"));
    EXPECT_EQ(lines->nodeColours(), (QStringList {"#0000ff", "#0000ff", "#ff0000", "#ff0000"}));
    EXPECT_EQ(lines->rebuildCount(), 0);

    // Without a rule every line has the item's colour.
    LinesProbe* plain = makeProbe(false);
    ASSERT_TRUE(plain);
    plain->setModel(&model);
    plain->sync();
    EXPECT_EQ(plain->lineColor(0), QColor("gray"));
    plain->setColor(QColor("blue"));
    plain->sync();
    EXPECT_EQ(plain->nodeColours(), (QStringList {"#0000ff", "#0000ff", "#0000ff", "#0000ff"}));
    EXPECT_TRUE(problems().isEmpty()) << problems().join('\n').toStdString();
}

using Roles = oculon::TrackObjectsProvider::Roles;

/// The live store with its message handlers open to the test.
class LiveStore : public oculon::BaseTrackObjectsProviderImpl
{
public:
    using BaseTrackObjectsProviderImpl::BaseTrackObjectsProviderImpl;
    using BaseTrackObjectsProviderImpl::processRemove;
    using BaseTrackObjectsProviderImpl::processTracks;
};

/// Targets that move a small step a message, leave now and then (those with an alarm into the
/// cache) and are replaced by new ones, as a device's pushes make them: through the store, the
/// live model and the map's track view, every line stays one track's path, with no segment longer
/// than a step, also when slow views make the live model pace its announcements; once the model
/// has announced everything, every line has taken in its row's whole path.
TEST_F(TrackLinesItemTest, LinesOfTheLiveStoreStayOneTrackEachAsTracksLeaveToTheCache)
{
    for (const bool slowViews : {false, true}) {
        SCOPED_TRACE(slowViews ? "slow views" : "quick views");
        orvexcore::FixedUnitInfoManager units;
        units.setInfos({{orvexcore::DeviceUnitType::RADAR, "R", "r1"}});
        DeviceUnitInfoModel unitsModel {&units};
        LiveStore store {&units, "Device"};
        oculon::TracksModel live {&store};
        oculon::TargetDisplaySettings display;
        display.trackHighlight = oculon::TargetHighlight::ALL;
        std::map<orvexcore::DeviceUnitType::Value, bool> unitChecks {{orvexcore::DeviceUnitType::RADAR, true}};
        std::map<orvexcore::ObjectClass::Value, bool> classChecks;
        oculon::TracksDisplaySettingsQml settings {&display, &unitChecks, &classChecks};
        oculon::OculonTracksModelsQml views {&store, &live, &unitsModel, settings};
        auto* trackModel = qobject_cast<QAbstractItemModel*>(views.trackModel());

        // Views that take a while over every announcement; and the announcements made later
        // than the store's change, which only the pacing makes.
        bool inStore = false;
        int pacedAnnouncements = 0;
        QObject::connect(&live, &QAbstractItemModel::dataChanged, [&] {
            if (!inStore)
                ++pacedAnnouncements;
            if (slowViews) {
                QElapsedTimer busy;
                busy.start();
                while (busy.elapsed() < 6) { }
            }
        });

        LinesProbe* lines = makeProbe(false);
        ASSERT_TRUE(lines);
        lines->setModel(trackModel);

        const double step = 1e-4;
        struct Target
        {
            int number;
            double latitude, longitude, dLat, dLon;
            bool alarmed;
            bool fresh = true;
        };
        std::vector<Target> targets;
        int next = 1;
        std::uint32_t random = 12345;
        auto roll = [&](int n) {
            random = random * 1664525u + 1013904223u;
            return int((random >> 8) % std::uint32_t(n));
        };
        auto spawn = [&] {
            const double lat = 55.0 + roll(1000) * 1e-4, lon = 37.0 + roll(1000) * 1e-4;
            const double angle = roll(360) * 3.14159265358979 / 180;
            targets.push_back({next++, lat, lon, step * std::cos(angle), step * std::sin(angle), roll(3) > 0});
        };
        for (int i = 0; i < 20; ++i)
            spawn();
        auto idOf = [](int number) {
            orvexcore::TrackId id;
            id.source = number;
            id.unique = QStringLiteral("run-%1").arg(number);
            id.unit = QStringLiteral("r1");
            id.device = QStringLiteral("d1");
            return id;
        };
        // Every node a chain of segments no longer than a step: a segment between two tracks, or
        // across a gap of a track, would be longer.
        auto checkNodes = [&](int tick) {
            ASSERT_EQ(lines->count(), trackModel->rowCount()) << "tick " << tick;
            ASSERT_EQ(lines->nodes().size(), size_t(trackModel->rowCount())) << "tick " << tick;
            for (QSGGeometryNode* node : lines->nodes()) {
                const auto segments = segmentsOf(node);
                for (size_t i = 0; i < segments.size(); ++i) {
                    const QPointF span = segments[i].second - segments[i].first;
                    // A step in degrees is at most twice as long in Mercator units this far north.
                    ASSERT_LT(std::hypot(span.x(), span.y()), 2 * step / 360) << "tick " << tick << " segment " << i;
                    if (i > 0)
                        ASSERT_EQ(segments[i].first, segments[i - 1].second) << "tick " << tick << " segment " << i;
                }
            }
        };

        // The messages come from the event loop, as a device's pushes do, so that the model's
        // paced announcements come between them.
        int tick = 0;
        QTimer pushes;
        pushes.setInterval(slowViews ? 5 : 0);
        QObject::connect(&pushes, &QTimer::timeout, [&] {
            lines->sync();
            checkNodes(tick);
            if (++tick == 300) {
                pushes.stop();
                return;
            }
            inStore = true;
            // Now and then a target leaves and another comes in its place.
            if (roll(slowViews ? 8 : 4) == 0) {
                const auto leaving = targets.begin() + roll(int(targets.size()));
                const QJsonArray ids {json::toValue(idOf(leaving->number))};
                targets.erase(leaving);
                store.processRemove(QJsonObject {{"type", "removetracks"}, {"tracks", ids}}, true);
                spawn();
            }
            QList<orvexcore::Track> message;
            for (Target& target : targets) {
                target.latitude += target.dLat;
                target.longitude += target.dLon;
                orvexcore::Track track;
                track.id = idOf(target.number);
                track.priorityScore = roll(100);
                orvexcore::TrackPoint point;
                point.coord = QGeoCoordinate(target.latitude, target.longitude);
                track.points.append(point);
                if (target.fresh && target.alarmed) {
                    orvexcore::AlarmEvent event;
                    event.currentLevel = orvexcore::AlarmLevel::HIGH;
                    track.alarmEvents.append(event);
                }
                target.fresh = false;
                message.append(track);
            }
            store.processTracks("d1", message);
            inStore = false;
        });
        pushes.start();
        // Only a guard against a hang: the slow views alone spend over half a minute, and a
        // loaded machine may take several times that.
        QElapsedTimer running;
        running.start();
        while (pushes.isActive() && !HasFatalFailure() && running.elapsed() < 200000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(tick, 300);
        // Quick views may be paced too on a loaded machine; slow ones always are.
        if (slowViews)
            EXPECT_GT(pacedAnnouncements, 0);
        std::cout << (slowViews ? "slow" : "quick") << " views: " << pacedAnnouncements << " paced announcements\n";

        // Once everything is announced, every line holds its row's whole path.
        auto whole = [&] {
            for (int row = 0; row < trackModel->rowCount(); ++row) {
                const QGeoPath path
                    = trackModel->data(trackModel->index(row, 0), Roles::TrackPathRole).value<QGeoPath>();
                if (lines->pointCount(row) != path.size())
                    return false;
            }
            return true;
        };
        QElapsedTimer deadline;
        deadline.start();
        while (!whole() && deadline.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        EXPECT_TRUE(whole());
        lines->sync();
        checkNodes(-1);
        size_t segments = 0, expected = 0;
        for (QSGGeometryNode* node : lines->nodes())
            segments += segmentsOf(node).size();
        for (int row = 0; row < trackModel->rowCount(); ++row)
            expected += size_t(lines->pointCount(row) - 1);
        EXPECT_EQ(segments, expected);
    }
    EXPECT_TRUE(problems().isEmpty()) << problems().join('\n').toStdString();
}

} // namespace
} // namespace zelttest

#include "TrackLinesItemTest.moc"
