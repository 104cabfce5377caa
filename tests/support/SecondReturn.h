#pragma once

#include <QObject>
#include <QPointer>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

namespace zelttest {

/// What a hurried operator does: Return, and a second Return 50 ms later, while the dialog the
/// first one answered is still fading out. The window is made active first, so that its
/// shortcuts take the keys.
inline void pressReturnTwice(QWindow* window)
{
    window->requestActivate();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window, 5000));
    QTest::keyClick(window, Qt::Key_Return);
    QTest::qWait(50);
    QTest::keyClick(window, Qt::Key_Return);
}

/// Whether \a dialog is gone or hidden within five seconds.
inline bool closes(const QPointer<QObject>& dialog)
{
    return QTest::qWaitFor([&] { return !dialog || !dialog->property("visible").toBool(); }, 5000);
}

} // namespace zelttest
