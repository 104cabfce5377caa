#include "WindowLayout.h"

#include <QQuickWindow>
#include <QTest>
#include <QtQuick/private/qquickwindow_p.h>

namespace zelttest {

bool waitForLayout(const QQuickWindow& window, int timeoutMs)
{
    // The window's own list of what it lays out at its next polish, which the click check judges
    // a press by too. An item's own mark of a pending layout says less: it stays set on an item
    // that left the window before the window laid it out (a tool tip or a popup closed meanwhile,
    // as happens when a late frame lets it close first), and no frame of any platform clears it.
    // What comes in while the window lays out may ask for another layout: done only after a look
    // that found none, with nothing handled since.
    const QQuickWindowPrivate* windowPrivate = QQuickWindowPrivate::get(const_cast<QQuickWindow*>(&window));
    return QTest::qWaitFor([windowPrivate] { return windowPrivate->itemsToPolish.isEmpty(); }, timeoutMs);
}

} // namespace zelttest
