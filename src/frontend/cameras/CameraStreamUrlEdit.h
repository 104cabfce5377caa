#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <utility>
#include <vector>

namespace oculon {

class CameraStreamQml;

/// One visit of a stream address dialog, which shows the stored address with its password
/// masked. The dialog's field reports each of its changes and cursor moves as they happen, and
/// the edit follows every character through them: one of the stored address's own, a star of the
/// mask, or typed (or pasted) by the operator. A change replaces one stretch of the text, from
/// where the cursor or the selection began before it up to the cursor after it, so the start and
/// end of what was replaced are exact where the texts before and after it cannot tell.
///
/// What it stores is built from that, never read back from the text:
/// - a text that reads as the dialog showed it stores nothing, however it was got back (pasted
///   over itself, cut and pasted, typed anew);
/// - characters typed are stored as typed, and the stored address's own as they are stored;
/// - between the ':' and the '@' that held the password when the dialog opened, each star of the
///   mask left there stands for the stored character it masks, in its place, and what was typed
///   there goes where it was typed, as in a password field: a star of the mask deleted takes its
///   character with it, and with nothing left there the password is empty;
/// - stars typed or pasted there alone, as many as the mask had (with those of its stars left),
///   read as the mask did and stand for the stored password; any other stars typed there beside
///   what is left of the mask, or alone in another number, cannot be matched to its characters, so
///   the edit refuses and asks for the whole password; with no star of the mask left and more than
///   stars typed there, what was typed is the new password, stars included, unless it holds a run
///   of stars as long as the mask, which reads as the mask and so cannot be told either;
/// - a ':' or an '@' typed anew right around what is left of the mask holds it as the stored one
///   did (a user renamed with its ':', a host retyped with its '@');
/// - no password of stars alone is stored but the stored one's own: where a reading of the address
///   would take stars alone, one of them typed or pasted, for its password, or where stars typed or
///   pasted stand alone between a ':' and an '@', as a masked password shows, outside a new
///   password typed in the stored one's place (with the ':' and the '@' typed or pasted too, as
///   when another address's masked text is pasted over the field), they hide a password the edit
///   cannot tell, so it refuses and asks for it. A star the stored address holds outside its
///   password is its own character, never one of the mask.
/// The stored password's characters go back only into their own place and only where the address
/// still reads them as its password (masked): while the ':' or the '@' that holds the mask's stars is gone, or
/// what was typed around it would show it, the edit refuses, says why in \ref refusal, and stores
/// nothing.
/// Undo and redo go through the edit, which keeps what each step left.
class CameraStreamUrlEdit : public QObject
{
    Q_OBJECT
    /// The text of the field as the edit follows it (undo and redo set the field to it).
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
    /// Where undo and redo put the cursor.
    Q_PROPERTY(int cursorPosition READ cursorPosition NOTIFY textChanged)
    /// Why the text cannot be stored as it stands; empty when it can.
    Q_PROPERTY(QString refusal READ refusal NOTIFY refusalChanged)

public:
    using Setter = void (CameraStreamQml::*)(const QString&);

    /// An edit of \a stored, the address that \a setter of \a stream writes, starting from its
    /// masked form with the cursor after it.
    CameraStreamUrlEdit(CameraStreamQml* stream, Setter setter, const QString& stored);

    QString text() const;
    int cursorPosition() const { return m_cursor; }
    QString refusal() const { return m_refusal; }
    /// What \ref store writes: a null text while the edit refuses.
    QString address() const { return m_address; }

    /// The field's text changed to \a text, with the cursor at \a cursorPosition after the change.
    Q_INVOKABLE void textEdited(const QString& text, int cursorPosition);
    /// The field's cursor or selection moved; the next change begins at the start of the
    /// selection or at the cursor, or before it when it deletes backwards.
    Q_INVOKABLE void cursorMoved(int cursorPosition, int selectionStart, int selectionEnd);
    /// Back to the text before the last step, or forward again; false when there is none. The field
    /// then takes \ref text, with the cursor at \ref cursorPosition, without reporting it.
    Q_INVOKABLE bool undo();
    Q_INVOKABLE bool redo();
    /// Writes the address to the stream when the edit changed it and does not refuse it.
    Q_INVOKABLE void store();

signals:
    void textChanged();
    void refusalChanged();

private:
    enum class Origin {
        Stored, ///< the stored address's character at \ref Char::at, shown as it is
        Mask, ///< the star shown for the password's character at \ref Char::at
        Typed
    };
    struct Char
    {
        QChar c;
        Origin origin;
        int at;
    };
    /// The text after one step, with the cursors an undo and a redo of it leave.
    struct Step
    {
        std::vector<Char> chars;
        int begin;
        int end;
    };

    /// The characters [from, to) replaced by \a typed.
    void replace(int from, int to, const QString& typed);
    /// What the characters now give: the address to store, or why there is none.
    void evaluate();
    int find(Origin origin, int at) const;
    /// The longest run of stars among the characters [from, to).
    int longestStarRun(int from, int to) const;

    QPointer<CameraStreamQml> m_stream;
    Setter m_setter;
    QString m_stored;
    QString m_shown; ///< the text the dialog opened with
    std::pair<int, int> m_mask; ///< what the mask hides of the stored address
    std::vector<Char> m_chars;
    int m_cursor = 0;
    int m_changeStart = 0; ///< where the next change begins at the latest
    std::vector<Step> m_history;
    size_t m_step = 0;
    bool m_lastInserted = false; ///< the last step ended with characters typed, at m_cursor
    QString m_address;
    QString m_refusal;
};

} // namespace oculon
