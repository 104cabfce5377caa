#pragma once

#include <QHash>
#include <QObject>

class QEvent;

/// Marks as repeated the key presses that Qt's X11 platform hands over as fresh ones.
///
/// X repeats a key held down as a release and a press with one and the same timestamp. Qt's X11
/// platform tells such a press from a fresh one only when the press is already read from the
/// connection as it takes the release; under load, or just by the timing of the reads, it often
/// is not, and then the repeat arrives as a plain release and a plain press (seen: about a third
/// of the repeats of a key held over a loaded machine). Shortcuts that take no repeats, and every
/// handler that leaves repeated presses alone, would then act again on the same keystroke: a held
/// Return answers a dialog and then the one below it.
///
/// The marks follow X's own rule: a press of the key whose last release carried the same timestamp
/// is a repeat, and is handed on as one. No hand releases and presses a key within one
/// millisecond. Events without a timestamp are left as they are.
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

    /// The timestamp of the last release of each key seen, by key code.
    QHash<int, unsigned long> m_releases;
};
