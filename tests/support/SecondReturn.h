#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QTest>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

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

/// How a keyboard repeats a key held down: X's way by default (Xorg's 660 ms delay, 25 repeats a
/// second, each repeat a release and a press with one timestamp), or a keyboard set to repeat
/// soon, or a platform that sends the repeated presses without releases between them.
/// Qt's X platform marks such a release and press as auto-repeated only where it had read the
/// press already as it took the release; every \a unmarkedEvery th repeat (0: none) comes as it
/// hands one over otherwise: a plain release and a plain press (seen under Xvfb: from a few of them
/// to a third, the more the quieter the machine).
struct KeyRepeat
{
    int delayMs = 660;
    int intervalMs = 40;
    bool releases = true;
    int unmarkedEvery = 3;
};

/// What the platform gives the program for a key held down: the press, then, after the
/// keyboard's delay, its repeats at the keyboard's rate, until the key is let go. The key is held
/// until \a released holds, ten seconds at most, and for ten repeats more; the first repeat comes
/// after the delay whatever \a released says. The window is made active first, so that its
/// shortcuts take the keys. Returns the repeats given.
inline int holdKey(QWindow* window, Qt::Key key, const std::function<bool()>& released, KeyRepeat repeat = {})
{
    constexpr int repeatsAfter = 10;
    window->requestActivate();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window, 5000));
    const QString text = key == Qt::Key_Return || key == Qt::Key_Enter ? QStringLiteral("\r")
        : key == Qt::Key_Space                                             ? QStringLiteral(" ")
        : key == Qt::Key_Backspace                                         ? QStringLiteral("\b")
                                                                           : QString();
    // The key's own clock, as X stamps its events, far from the stamps Qt gives other test input.
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    const auto send = [&](QEvent::Type type, bool autoRepeat, unsigned long timestamp) {
        QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::SynchronousDelivery>(
            window, timestamp, type, key, Qt::NoModifier, text, autoRepeat, 1);
    };
    // Each event its own millisecond but the release and press of one repeat: no hand lets a
    // key go and presses it again within one.
    static unsigned long last = 0;
    const auto now = [&] {
        last = std::max(last + 1, (1ul << 30) + static_cast<unsigned long>(clock.elapsed()));
        return last;
    };
    send(QEvent::KeyPress, false, now());
    QTest::qWait(repeat.delayMs);
    QElapsedTimer held;
    held.start();
    int repeats = 0;
    int after = 0;
    while (after < repeatsAfter) {
        if (released() || held.elapsed() > 10000)
            ++after;
        ++repeats;
        const unsigned long at = now();
        const bool marked = !repeat.releases || repeat.unmarkedEvery <= 0 || repeats % repeat.unmarkedEvery != 0;
        if (repeat.releases)
            send(QEvent::KeyRelease, marked, at);
        send(QEvent::KeyPress, marked, at);
        QTest::qWait(repeat.intervalMs);
    }
    send(QEvent::KeyRelease, false, now());
    QCoreApplication::processEvents();
    return repeats;
}

/// Return held down until \a released holds.
inline int holdReturn(QWindow* window, const std::function<bool()>& released, KeyRepeat repeat = {})
{
    return holdKey(window, Qt::Key_Return, released, repeat);
}

/// A Return held down does what one Return does: \a countBy makes the press it is given and
/// returns what came of it (logins sent, say). One Return must give one, and Return held as X
/// repeats it and as a platform that sends no releases, the same.
inline void expectHeldReturnActsOnce(QWindow* window, const std::function<int(const std::function<int()>&)>& countBy)
{
    const int once = countBy([&] {
        QTest::keyClick(window, Qt::Key_Return);
        return 0;
    });
    EXPECT_EQ(once, 1);
    for (const KeyRepeat repeat : {KeyRepeat {}, KeyRepeat {250, 30, false}}) {
        SCOPED_TRACE(repeat.releases ? "repeats with releases" : "repeats without releases");
        EXPECT_EQ(countBy([&] { return holdReturn(window, [] { return true; }, repeat); }), once);
    }
}

/// What Return did in the open list of a combo box: the entry before, the one highlighted, the
/// one chosen after Return, and whether the list closed.
struct ListChoice
{
    int before = -1;
    int highlighted = -1;
    int chosen = -1;
    bool closed = false;
};

/// As an operator chooses with the keyboard: \a combo given the focus, its list opened with
/// Space, the next entry (or the one before the last) highlighted with an arrow key, and Return.
inline ListChoice chooseInOpenList(QWindow* window, QQuickItem* combo)
{
    ListChoice choice;
    auto* popup = combo->property("popup").value<QObject*>();
    if (!popup) {
        ADD_FAILURE() << "no list";
        return choice;
    }
    combo->forceActiveFocus();
    if (!QTest::qWaitFor([&] { return combo->hasActiveFocus(); }, 5000)) {
        ADD_FAILURE() << "the combo box takes no focus";
        return choice;
    }
    choice.before = combo->property("currentIndex").toInt();
    const int count = combo->property("count").toInt();
    QTest::keyClick(window, Qt::Key_Space);
    if (!QTest::qWaitFor([&] { return popup->property("opened").toBool(); }, 5000)) {
        ADD_FAILURE() << "the list does not open";
        return choice;
    }
    QTest::keyClick(window, choice.before + 1 < count ? Qt::Key_Down : Qt::Key_Up);
    choice.highlighted = combo->property("highlightedIndex").toInt();
    QTest::keyClick(window, Qt::Key_Return);
    choice.closed = QTest::qWaitFor([&] { return !popup->property("visible").toBool(); }, 5000);
    choice.chosen = combo->property("currentIndex").toInt();
    return choice;
}

/// Whether \a dialog is gone or hidden within five seconds.
inline bool closes(const QPointer<QObject>& dialog)
{
    return QTest::qWaitFor([&] { return !dialog || !dialog->property("visible").toBool(); }, 5000);
}

} // namespace zelttest
