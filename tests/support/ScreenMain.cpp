#include "ScreenGrab.h"
#include "gui/controls/KeyRepeats.h"
#include "TerminateHandler.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <cstdio>

// The main of screen tests: a real X display (Xvfb when none is set) before the application.
int main(int argc, char** argv)
{
    zelttest::installTerminateHandler();
    QString error;
    if (!zelttest::ensureScreen(&error)) {
        std::fprintf(stderr, "No screen for the test: %s\n", qPrintable(error));
        return 1;
    }
    QGuiApplication app(argc, argv);
    // The keys as the program takes them.
    KeyRepeatMarks::install();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
