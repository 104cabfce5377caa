// A change that shows, hides or resizes an item inside a layout or a positioner (a mode switch, a
// row that appears, a page or a dialog just made) places the items around it only when the
// window next polishes, before its next frame. An operator clicks what the window shows after
// that; a test does the same by waiting here before it clicks.
.pragma library

// Waits until no item of the window that holds `item` (its popups included) is to be laid out
// again: what comes in while the window lays out (a link's state shown or hidden) may ask for
// another layout, so it returns only from a look that found none, with nothing handled since.
function waitForLayout(testCase, item) {
    var top = item
    while (top.parent)
        top = top.parent
    for (var round = 0; round < 50; ++round) {
        var pending = []
        collectPending(testCase, top, pending)
        if (pending.length === 0)
            return
        // As waitForItemPolished does, but an item that a layout destroys meanwhile (a view's
        // row) has nothing left to wait for, and neither has one that leaves the window (a tool
        // tip or a popup that closes before a late frame): the window lays out only what it
        // holds, and the item's mark of a pending layout stays set once it is out.
        pending.forEach(function(pendingItem) {
            testCase.tryVerify(function() {
                return gone(pendingItem) || !holds(top, pendingItem) || !testCase.isPolishScheduled(pendingItem)
            }, 20000, "the window lays out")
        })
    }
    testCase.fail("the window keeps asking for layouts")
}

// A reference to a destroyed item no longer converts to a string.
function gone(item) {
    try {
        return !item || String(item) === "null"
    } catch (error) {
        return true
    }
}

// Whether `item` is still under `top`, the window's own item.
function holds(top, item) {
    for (var above = item; above; above = above.parent) {
        if (above === top)
            return true
    }
    return false
}

function collectPending(testCase, item, pending) {
    if (gone(item))
        return
    if (testCase.isPolishScheduled(item))
        pending.push(item)
    for (var i = 0; i < item.children.length; ++i)
        collectPending(testCase, item.children[i], pending)
}
