.pragma library

// Puts a window back where its geometry object says it was: on its saved screen when that screen
// is still attached and holds the saved top-left corner, at the saved rectangle and visibility.
function restoreWindowState(window, windowHelper) {
    var screenId = windowHelper.screenId
    var rect = windowHelper.rect
    if (screenId !== "") {
        var screens = Qt.application.screens
        for (var i = 0; i < screens.length; ++i) {
            var screen = screens[i]
            if (screen.name === screenId
                    && screen.virtualX <= rect.x && rect.x < screen.virtualX + screen.width
                    && screen.virtualY <= rect.y && rect.y < screen.virtualY + screen.height) {
                window.screen = screen
                break
            }
        }
    }
    // A record never written holds a null rectangle: the window keeps its place and size then.
    if (rect.width > 0 && rect.height > 0) {
        window.x = rect.x
        window.y = rect.y
        window.width = rect.width
        window.height = rect.height
    }
    window.visibility = windowHelper.visibility
    window.visible = true
    window.raise()
    if (screenId === "" && window.screen)
        windowHelper.screenId = window.screen.name
}
