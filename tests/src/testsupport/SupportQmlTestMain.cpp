#include <QtQuickTest>

// The test support's QML helpers under Qt Quick Test, with the click check linked in: its entry
// in CTest holds every frame that lays out back, as the scan of clicks before the layout does.
QUICK_TEST_MAIN(supportqml)
