#include "gui/controls/KeyRepeats.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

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

bool KeyRepeatMarks::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
        return QObject::eventFilter(watched, event);
    // A key event reaches its window first, then the window hands the same event to its items.
    auto* window = qobject_cast<QWindow*>(watched);
    if (!window)
        return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const bool repeat = !key->isAutoRepeat() && key->timestamp() != 0 && type != QEvent::KeyRelease
        && m_lastRelease && m_lastKey == key->key() && m_lastTimestamp == key->timestamp();
    // The shortcut override comes first and the press after it: the press is the next event.
    if (type != QEvent::ShortcutOverride) {
        m_lastRelease = type == QEvent::KeyRelease;
        m_lastKey = key->key();
        m_lastTimestamp = key->timestamp();
    }
    if (!repeat)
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
