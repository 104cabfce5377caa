#include "PointerRest.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <iterator>

namespace zelttest {

namespace {

// How long the pointer stays on one spot before its next small move: well under the tool tips'
// delay, so that a dropped hover costs little of the bound.
constexpr int stepMs = 120;

/// The tool tips declared in \a item and the items under it.
void toolTipsUnder(QQuickItem* item, QList<QObject*>& found)
{
    for (QObject* child : item->children()) {
        if (child->inherits("QQuickToolTip") && !found.contains(child))
            found << child;
    }
    for (QQuickItem* child : item->childItems())
        toolTipsUnder(child, found);
}

/// Every tool tip of \a window's items, and the controls' shared one of \a engine, which every
/// attached tool tip shows.
QList<QObject*> toolTipsOf(QQuickWindow* window, QQmlEngine* engine)
{
    QList<QObject*> found;
    toolTipsUnder(window->contentItem(), found);
    if (engine) {
        for (QObject* child : engine->children()) {
            if (child->inherits("QQuickToolTip") && !found.contains(child))
                found << child;
        }
    }
    return found;
}

/// True when \a tip is open in \a window.
bool openIn(const QObject* tip, const QQuickWindow* window)
{
    const auto* parent = tip->property("parent").value<QQuickItem*>();
    return parent && parent->window() == window && tip->property("opened").toBool();
}

/// Spots inside an item of \a width by \a height, in its own coordinates: its centre, then a small
/// ring around it, each next to the one before.
QPointF spot(int move, qreal width, qreal height)
{
    static const QPointF ring[] {{0, 0},  {2, 0},   {2, 2},  {0, 2},  {-2, 2},
                                 {-2, 0}, {-2, -2}, {0, -2}, {2, -2}};
    const QPointF offset = ring[move % int(std::size(ring))];
    const auto inside = [](qreal value, qreal extent) { return qBound(qreal(1), value, qMax(qreal(1), extent - 2)); };
    return {inside(width / 2 + offset.x(), width), inside(height / 2 + offset.y(), height)};
}

QString describe(const QQuickItem* item)
{
    const QString name = item->objectName();
    return QString::fromLatin1(item->metaObject()->className())
        + (name.isEmpty() ? QString() : QStringLiteral(" '%1'").arg(name));
}

/// Whether \a item, or a hover handler of its own, holds the hover.
QString hoverOf(const QQuickItem* item)
{
    QStringList states;
    if (item->property("hovered").isValid())
        states << (item->property("hovered").toBool() ? QStringLiteral("the item is hovered")
                                                      : QStringLiteral("the item is not hovered"));
    for (const QObject* child : item->children()) {
        if (child->inherits("QQuickHoverHandler"))
            states << (child->property("hovered").toBool() ? QStringLiteral("its hover handler is hovered")
                                                           : QStringLiteral("its hover handler is not hovered"));
    }
    return states.isEmpty() ? QStringLiteral("the item has no hover state of its own") : states.join(QStringLiteral(", "));
}

QString tipsText(const QList<QObject*>& tips, const std::function<bool(const QObject*)>& which)
{
    QStringList texts;
    for (const QObject* tip : tips) {
        if (which(tip))
            texts << QStringLiteral("'%1' (%2)")
                         .arg(tip->property("text").toString(),
                              tip->property("opened").toBool()    ? QStringLiteral("open")
                                  : tip->property("visible").toBool() ? QStringLiteral("opening")
                                                                      : QStringLiteral("closed"));
    }
    return texts.isEmpty() ? QStringLiteral("none") : texts.join(QStringLiteral(", "));
}

} // namespace

bool restPointerForToolTip(QQuickItem* item, const QString& text, int limitMs)
{
    QElapsedTimer waited;
    waited.start();
    const QPointer<QQuickItem> target(item);
    const QString what = item ? describe(item) : QStringLiteral("no item");
    const auto ready = [&] {
        return target && target->window() && target->window()->isExposed() && target->isVisible()
            && target->width() > 0 && target->height() > 0;
    };
    if (!QTest::qWaitFor(ready, limitMs)) {
        const char* why = !target                          ? "it is gone"
            : !target->window()                            ? "it is in no window"
            : !target->isVisible()                         ? "it is hidden"
            : target->width() <= 0 || target->height() <= 0 ? "it has no size"
                                                           : "its window is not exposed";
        ADD_FAILURE() << "no tool tip holding '" << text.toStdString() << "': the pointer could not rest on "
                      << what.toStdString() << " in " << waited.elapsed() << " ms: " << why;
        return false;
    }
    QQuickWindow* window = target->window();
    QQmlEngine* engine = qmlEngine(target);
    const auto shown = [&] {
        for (const QObject* tip : toolTipsOf(window, engine)) {
            if (openIn(tip, window) && tip->property("text").toString().contains(text))
                return true;
        }
        return false;
    };
    const auto sceneRect = [&] { return target->mapRectToScene(QRectF(0, 0, target->width(), target->height())); };

    // Off the item first: a move to where the pointer already is brings no hover.
    const QRectF bounds = sceneRect();
    for (const QPoint corner : {QPoint(1, 1), QPoint(window->width() - 2, 1), QPoint(1, window->height() - 2),
                                QPoint(window->width() - 2, window->height() - 2)}) {
        if (!bounds.contains(corner)) {
            QTest::mouseMove(window, corner);
            break;
        }
    }
    int moves = 0;
    QPoint last(-1, -1);
    for (;;) {
        if (!target) {
            ADD_FAILURE() << "no tool tip holding '" << text.toStdString() << "': " << what.toStdString()
                          << " went while the pointer rested on it, after " << moves << " moves";
            return false;
        }
        QPoint at = target->mapToScene(spot(moves, target->width(), target->height())).toPoint();
        if (at == last)
            at = target->mapToScene(spot(moves + 1, target->width(), target->height())).toPoint();
        QTest::mouseMove(window, at);
        last = at;
        ++moves;
        if (QTest::qWaitFor(shown, stepMs))
            return true;
        if (waited.elapsed() >= limitMs)
            break;
    }
    const QRectF rect = sceneRect();
    QList<QObject*> own;
    toolTipsUnder(target, own);
    const QList<QObject*> all = toolTipsOf(window, engine);
    ADD_FAILURE() << "no tool tip holding '" << text.toStdString() << "' opened in " << waited.elapsed()
                  << " ms while the pointer rested on " << what.toStdString() << " at (" << rect.x() << ", "
                  << rect.y() << ") " << rect.width() << "x" << rect.height() << " of a " << window->width() << "x"
                  << window->height() << " window: " << moves << " moves within it, the last to (" << last.x() << ", "
                  << last.y() << "); " << hoverOf(target).toStdString()
                  << "; its own tool tips: " << tipsText(own, [](const QObject*) { return true; }).toStdString()
                  << "; open tool tips of the window: "
                  << tipsText(all, [window](const QObject* tip) { return openIn(tip, window); }).toStdString();
    return false;
}

} // namespace zelttest
