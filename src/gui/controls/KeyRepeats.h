#pragma once

#include <QObject>
#include <QPointer>

class QEvent;
class QKeyEvent;
class QWindow;

/// Marks as repeated the key presses that Qt's X11 platform hands over as fresh ones, and keeps
/// the repeats of the keys that press an item from pressing it again.
///
/// X repeats a key held down as a release and a press with one and the same timestamp. Qt's X11
/// platform tells such a press from a fresh one only when the press is already read from the
/// connection as it takes the release; by the timing of the reads it often is not, and then the
/// repeat arrives as a plain release and a plain press (seen under Xvfb: from a few of the
/// repeats of a held key to about a third of them, the more the quieter the machine). Shortcuts that take no repeats, and every
/// handler that leaves repeated presses alone, would then act again on the same keystroke: a held
/// Return answers a dialog and then the one below it.
///
/// The marks follow X's own rule: a press that comes right after a release of its key with the same
/// timestamp, no other key's event between them, is a repeat, and is handed on as one, unless the
/// key was let go within a millisecond of its press before (tapped, as a program taps a key). No
/// hand lets a key go and presses it again within one millisecond. Events without a timestamp are
/// left as they are.
///
/// Space, Return and Enter (the keypad's too) press what has the focus: Qt Quick's buttons,
/// switches and check boxes click on every release of Space, repeats included, fields take every
/// Return, and handlers of the program's own act on every press. Held, each would act at the
/// keyboard's rate: a device's connection switched on and off, a login or a camera's settings
/// sent again and again. One physical press acts once: of a held activation key the item gets its
/// first press and its first release, which it takes as one press and one release whether the
/// release came marked or not, and nothing more until the key is pressed anew. Only where the
/// focus takes the key as text do its repeats go on, as a step of their own: Space typed into a
/// field, Return into a multi-line text. Other keys (arrows, Backspace, Page Up and Down) keep
/// their repeats.
class KeyRepeatMarks : public QObject
{
    Q_OBJECT

public:
    /// Installs one set of marks on the application (once however often it is called). Call on
    /// the GUI thread, after the QGuiApplication exists.
    static void install();

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit KeyRepeatMarks(QObject* parent);

    /// Whether the repeats of \a key, held while \a window has the focus where it is, are a step of
    /// their own: the focus takes them as text.
    bool takesAsText(QWindow* window, int key) const;

    /// The last key event that reached a window (a shortcut override aside): a release or not,
    /// its key and its timestamp.
    bool m_lastRelease = false;
    int m_lastKey = 0;
    unsigned long m_lastTimestamp = 0;
    /// The last press (or its shortcut override): its key and its timestamp; and whether the last
    /// release came later than a millisecond after its key's press.
    int m_pressKey = 0;
    unsigned long m_pressTimestamp = 0;
    bool m_lastHeld = false;

    /// The activation key last pressed anew, where the focus was then, and whether the item has
    /// had its release since; 0 once another key is pressed.
    int m_activationKey = 0;
    QPointer<QObject> m_activationFocus;
    bool m_activationReleased = false;
    /// Set while a release is handed in anew in place of the one that came.
    bool m_handingOn = false;
};
