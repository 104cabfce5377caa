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
    // What comes in while the window lays out may ask for another layout: done only after a look
    // that found none, with nothing handled since.
    for (int round = 0; round < 50; ++round) {
        std::vector<QPointer<const QQuickItem>> pending;
        collectPending(window.contentItem(), &pending);
        if (pending.empty())
            return true;
        // As qWaitForItemPolished does, but an item that a layout destroys meanwhile (a view's
        // row) has nothing left to wait for.
        for (const QPointer<const QQuickItem>& item : pending) {
            if (!QTest::qWaitFor([&] { return !item || !QQuickTest::qIsPolishScheduled(item); }, timeoutMs))
                return false;
        }
    }
    return false;
}

} // namespace zelttest
