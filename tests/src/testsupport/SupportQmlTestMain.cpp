#include <TerminateHandler.h>

#include <QtQuickTest>

// The test support's QML helpers under Qt Quick Test, with the click check linked in: its entry
// in CTest holds every frame that lays out back, as the scan of clicks before the layout does.
// QUICK_TEST_MAIN written out, with the terminate handler first.
int main(int argc, char** argv)
{
    zelttest::installTerminateHandler();
    QTEST_SET_MAIN_SOURCE_PATH
    return quick_test_main(argc, argv, "supportqml", QUICK_TEST_SOURCE_DIR);
}
