#pragma once

#include <QObject>

class QEvent;

/// Marks as repeated the key presses that Qt's X11 platform hands over as fresh ones.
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
/// timestamp, no other key's event between them, is a repeat, and is handed on as one. No hand
/// lets a key go and presses it again within one millisecond. Events without a timestamp are left
/// as they are.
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

    /// The last key event that reached a window (a shortcut override aside): a release or not,
    /// its key and its timestamp.
    bool m_lastRelease = false;
    int m_lastKey = 0;
    unsigned long m_lastTimestamp = 0;
};
