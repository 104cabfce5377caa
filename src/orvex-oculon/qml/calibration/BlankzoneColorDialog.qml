import "../zones"

// The blank zone colour chooser; like the zone one, it reports closed() once hidden.
GeoZoneColorDialog {
    // The title is not translated: the blank zone dialogs never were.
    title: "Choose blank zone color"
}
