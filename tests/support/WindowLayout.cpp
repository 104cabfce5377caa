#include "WindowLayout.h"

#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQuickTest/quicktest.h>

#include <vector>

namespace zelttest {

namespace {

void collectPending(const QQuickItem* item, std::vector<QPointer<const QQuickItem>>* pending)
{
    if (QQuickTest::qIsPolishScheduled(item))
        pending->push_back(item);
    for (const QQuickItem* child : item->childItems())
        collectPending(child, pending);
}

} // namespace

bool waitForLayout(const QQuickWindow& window, int timeoutMs)
{
    std::vector<QPointer<const QQuickItem>> pending;
    collectPending(window.contentItem(), &pending);
    // As qWaitForItemPolished does, but an item that a layout destroys meanwhile (a view's row)
    // has nothing left to wait for.
    for (const QPointer<const QQuickItem>& item : pending) {
        if (!QTest::qWaitFor([&] { return !item || !QQuickTest::qIsPolishScheduled(item); }, timeoutMs))
            return false;
    }
    return true;
}

} // namespace zelttest
