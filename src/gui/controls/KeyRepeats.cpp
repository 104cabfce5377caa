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
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->timestamp() == 0 || key->isAutoRepeat())
        return QObject::eventFilter(watched, event);
    if (type == QEvent::KeyRelease) {
        m_releases.insert(key->key(), key->timestamp()); // dbg
        return QObject::eventFilter(watched, event);
    }
    const auto release = m_releases.constFind(key->key());
    if (release == m_releases.cend() || release.value() != key->timestamp())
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
    auto* window = qobject_cast<QWindow*>(watched);
    if (!window)
        return QObject::eventFilter(watched, event);
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::SynchronousDelivery>(
        window, key->timestamp(), QEvent::KeyPress, key->key(), key->modifiers(), key->text(), true, key->count());
    return true;
}
