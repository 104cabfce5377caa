#include "E2eHarness.h"
#include "ScreenGrab.h"
#include "TerminateHandler.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <cstring>

#ifndef ZELT_E2E_TIME_LIMIT_SECONDS
#error "each end-to-end test binary is built with its tests' time limit (see zelt_add_e2e_test)"
#endif

// The main of the end-to-end tests, built into each test binary with the time limit of its tests.
// Before any thread exists, the test process enters private mount, IPC and network namespaces:
// the client it starts binds the test's directories over its fixed ones, and its peers listen on
// a loopback of their own. Then it starts a private X screen (never the caller's display: the
// grabs must hold the client alone).
int main(int argc, char** argv)
{
    zelttest::installTerminateHandler();
    zelttest::e2e::setTimeLimit(ZELT_E2E_TIME_LIMIT_SECONDS);
    bool listing = false;
    for (int i = 1; i < argc; ++i)
        listing = listing || std::strncmp(argv[i], "--gtest_list_tests", 18) == 0;
    ::testing::InitGoogleTest(&argc, argv);
    if (listing)
        return RUN_ALL_TESTS();

    QString error;
    QString& reason = zelttest::e2e::unavailableReason();
    if (!zelttest::e2e::enterSandbox(&error))
        reason = error;
    qunsetenv("DISPLAY");
    if (reason.isEmpty() && !zelttest::ensureScreen(&error))
        reason = error;
    if (!reason.isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
