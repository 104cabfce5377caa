#include "gui/controls/KeyRepeats.h"

#include <QGuiApplication>
#include <QInputMethodQueryEvent>
#include <QKeyEvent>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

namespace {

/// The keys that press the item with the focus, rather than step through something.
bool isActivationKey(int key)
{
    return key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

KeyRepeatMarks::KeyRepeatMarks(QObject* parent)
    : QObject(parent)
{
}

void KeyRepeatMarks::install()
{
    auto* application = QCoreApplication::instance();
    if (!application || application->findChild<KeyRepeatMarks*>(QString(), Qt::FindDirectChildrenOnly))
        return;
    application->installEventFilter(new KeyRepeatMarks(application));
}

bool KeyRepeatMarks::takesAsText(QWindow* window, int key) const
{
    QObject* focus = window->focusObject();
    if (!focus || focus != m_activationFocus)
        return false;
    // What the input method is told of the focus: whether it takes text at all, and whether a
    // line break is text to it.
    QInputMethodQueryEvent query(Qt::ImEnabled | Qt::ImHints);
    QCoreApplication::sendEvent(focus, &query);
    if (!query.value(Qt::ImEnabled).toBool())
        return false;
    return key == Qt::Key_Space || (query.value(Qt::ImHints).toInt() & Qt::ImhMultiLine) != 0;
}

bool KeyRepeatMarks::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
        return QObject::eventFilter(watched, event);
    // A key event reaches its window first, then the window hands the same event to its items.
    auto* window = qobject_cast<QWindow*>(watched);
    if (!window || m_handingOn)
        return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const bool unmarked = !key->isAutoRepeat() && key->timestamp() != 0 && type != QEvent::KeyRelease
        && m_lastRelease && m_lastHeld && m_lastKey == key->key() && m_lastTimestamp == key->timestamp();
    // A press is told by its shortcut override too: a shortcut that takes it keeps it from the
    // window.
    if (type != QEvent::KeyRelease) {
        m_pressKey = key->key();
        m_pressTimestamp = key->timestamp();
    }
    // The shortcut override comes first and the press after it: the press is the next event.
    if (type != QEvent::ShortcutOverride) {
        // A key let go within a millisecond of its press was tapped, not held: no keyboard
        // repeats that fast, and a tap of a key given by a program (a test's, say) is let go at
        // once, and may be given again in the same millisecond.
        m_lastHeld = type == QEvent::KeyRelease && m_pressKey == key->key()
            && key->timestamp() - m_pressTimestamp > 1;
        m_lastRelease = type == QEvent::KeyRelease;
        m_lastKey = key->key();
        m_lastTimestamp = key->timestamp();
    }
    const bool repeat = unmarked || (type != QEvent::KeyRelease && key->isAutoRepeat());

    if (isActivationKey(key->key())) {
        if (type == QEvent::KeyRelease) {
            if (key->key() != m_activationKey)
                return QObject::eventFilter(watched, event);
            // The item had its release: the rest of the hold, repeats and the key let go at last,
            // is no new release for it.
            if (m_activationReleased)
                return true;
            m_activationReleased = true;
            if (!key->isAutoRepeat())
                return QObject::eventFilter(watched, event);
            // The first repeat's release, marked: the item takes it as the release of the press
            // it had (some take no marked release, and would stay pressed for good).
            m_handingOn = true;
            QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::SynchronousDelivery>(
                window, key->timestamp(), QEvent::KeyRelease, key->key(), key->modifiers(), key->text(), false,
                key->count());
            m_handingOn = false;
            return true;
        }
        if (!repeat) {
            // Pressed anew; told at the shortcut override too, since a shortcut that takes the
            // press keeps it from the window.
            {
                m_activationKey = key->key();
                m_activationFocus = window->focusObject();
                m_activationReleased = false;
            }
            return QObject::eventFilter(watched, event);
        }
        if (!takesAsText(window, key->key())) {
            // No shortcut acts on it, and no item gets it.
            if (type == QEvent::ShortcutOverride)
                key->accept();
            return true;
        }
    }
    if (!unmarked)
        return QObject::eventFilter(watched, event);
    // A repeat taken for a fresh press. Qt tries the shortcuts before it hands the press to the
    // window, with the platform's mark and not with the event that passes here: the press goes
    // no further, and the same press, marked, is handed in anew in its place, to the shortcuts
    // and then to the window, as Qt hands over a repeat it recognised.
    if (type == QEvent::ShortcutOverride) {
        // The window takes this press itself: no shortcut acts on it.
        key->accept();
        return true;
    }
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::SynchronousDelivery>(
        window, key->timestamp(), QEvent::KeyPress, key->key(), key->modifiers(), key->text(), true, key->count());
    return true;
}
