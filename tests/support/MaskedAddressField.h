#pragma once

#include <QString>
#include <QStringList>

#include <map>

#include <functional>
#include <random>
#include <utility>
#include <vector>

namespace zelttest {

/// One thing an operator does in a text field: a key, with Shift for a move that selects, a run
/// of typed characters (one key each), a copy, a cut, or a paste of what the clipboard holds or of
/// a text put there from elsewhere.
struct FieldOp
{
    enum Kind { Left, Right, Home, End, SelectAll, Type, Backspace, Delete, Paste, Cut, Undo, Redo, Copy };
    Kind kind;
    bool shift = false; ///< a move that extends the selection
    /// Type: what is typed; Paste: the text put on the clipboard first, or null to paste what it
    /// holds.
    QString text {};

    QString describe() const;
};

/// What a field shows as an operator's next key finds it.
struct FieldState
{
    QString text;
    int cursor = 0;
    int selectionStart = 0;
    int selectionEnd = 0;
    QString opened; ///< the text the dialog opened with
};

/// A one-line text field as keys edit it: moves, selections, typing, Backspace and Delete, the
/// clipboard (a cut without a selection deletes the character after the cursor, a copy without
/// one leaves the clipboard as it was), and undo and redo of each change. It makes the texts an
/// operator makes; it knows nothing of where a character came from.
class TextField
{
public:
    explicit TextField(const QString& text);

    void apply(const FieldOp& op);

    QString text() const { return m_text; }
    FieldState state() const;
    QString clipboard() const { return m_clipboard; }
    void setClipboard(const QString& text) { m_clipboard = text; }
    /// How many changes of the text the operations made (undo and redo not counted).
    int changes() const { return m_changes; }

private:
    void change(int from, int to, const QString& typed);
    bool hasSelection() const { return m_anchor != m_cursor; }
    int selectionStart() const { return std::min(m_anchor, m_cursor); }
    int selectionEnd() const { return std::max(m_anchor, m_cursor); }

    QString m_opened;
    QString m_text;
    int m_cursor = 0;
    int m_anchor = 0;
    QString m_clipboard;
    std::vector<std::pair<QString, int>> m_history; ///< each text with the cursor it left
    size_t m_step = 0;
    int m_changes = 0;
};

/// What an address dialog that opened over a stored address does with the text it is given, by
/// the rule the operator reads on the page, with \a hide the page's masking, \a maskedSpan where
/// it finds the password, and \a other the stream's other address as the page holds it:
/// - a text that reads as the dialog showed it stores nothing;
/// - a text with a run of stars outside the password found in it, between two characters, that the
///   stored address does not hold outside its own, is refused, whether or not the stored address
///   holds a password: a mask's stars may stand there;
/// - a password found without a star is the new one, and a text without a password is stored as
///   it stands;
/// - a password that reads exactly as the mask (one star for each character of the stored
///   password) keeps the stored password in its place, whatever else changed, only when its user
///   is the stored address's user, and not when the other address shows that same user with as
///   many stars over another password; stored so, the address must show as the text accepted, or
///   what the stars hide would show;
/// - any other password with a star is refused: the whole password is asked for.
struct MaskedAddressOutcome
{
    bool refused = false;
    QString stored; ///< what the stream holds after OK; the stored address when refused
    bool kept = false; ///< the stored password was kept in place of its mask, something else changed
};
using Masking = std::function<QString(const QString& address)>;
using MaskedSpan = std::function<std::pair<int, int>(const QString& address)>;
MaskedAddressOutcome maskedAddressOutcome(const QString& stored, const QString& accepted, const Masking& hide,
                                          const MaskedSpan& maskedSpan, const QString& other = QString());

/// Operators' operations on a field that shows a masked address, from a fixed seed: cursor moves
/// to where the address changes its part (most often around the stars), selections, typing what
/// operators type (with '*', '@' and ':'), Backspace, Delete, undo and redo, and every use of the
/// clipboard: all of the text or any part of it cut, copied, and pasted back in place, elsewhere
/// or over a selection; texts from elsewhere pasted, the other address's masked text among them
/// (see \ref setOther); runs of stars typed or pasted, over stars or beside them; and the edits of
/// a password field after such a paste: a star typed over, a star Backspaced and typed again,
/// a character typed beside the stars.
class FieldOpGenerator
{
public:
    explicit FieldOpGenerator(unsigned seed)
        : m_random(seed)
    { }

    /// The masked text of the address the other dialog edits, which operators copy from there.
    void setOther(const QString& masked) { m_other = masked; }

    /// One operation, its keys, for the field as \a field shows it.
    std::vector<FieldOp> operation(const FieldState& field);
    /// A paste of what the clipboard holds, as \a field shows it: over all of it, over a stretch
    /// or at a place.
    std::vector<FieldOp> paste(const FieldState& field);
    /// \a masked, the other address's masked text, whole or the part an operator copies of it: its
    /// stars with the ':' and the '@' around them, with its user, from its user on, or up to the '@'.
    QString otherPart(const QString& masked);
    int pick(int count) { return int(m_random() % unsigned(count)); }

private:
    int place(const QString& text);

    std::mt19937 m_random;
    QString m_other;
};

/// The faults a generated run of visits finds: counted by kind, the visits they spoiled, and the
/// first few told in words.
class VisitFaults
{
public:
    explicit VisitFaults(int toldAtMost) : m_toldAtMost(toldAtMost) {}

    /// A new visit: its first fault counts it as wrong.
    void startVisit() { m_visitWrong = false; }
    void add(const QString& kind, const QString& what);
    bool empty() const { return m_kinds.empty(); }
    int wrongVisits() const { return m_wrongVisits; }
    /// "N kind, …", the faults by kind.
    QString byKind() const { return countsText(m_kinds); }
    /// The first faults, one a line.
    QString first() const { return m_told.join(QLatin1Char('\n')); }

    /// "N what, …" of a table of counts.
    static QString countsText(const std::map<QString, int>& counts);

private:
    int m_toldAtMost;
    std::map<QString, int> m_kinds;
    QStringList m_told;
    int m_wrongVisits = 0;
    bool m_visitWrong = false;
};

} // namespace zelttest
