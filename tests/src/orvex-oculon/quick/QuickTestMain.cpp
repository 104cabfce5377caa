#include <QtQuickTest>

// The QML libraries and controls that need no model: the zone map geometry, the wizard controls.
QUICK_TEST_MAIN(oculonquick)
