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

/// What the mask of an address hides: [from, to), or {-1, -1} when nothing.
using MaskedSpan = std::function<std::pair<int, int>(const QString& address)>;
/// The password of each reading of an address that has one, as [from, to).
using PasswordSpans = std::function<std::vector<std::pair<int, int>>(const QString& address)>;

/// A line edit that starts from the masked form of a stored stream address, and knows of each of
/// its characters whether the operator typed or pasted it, or it is one of the mask's stars, or
/// one of the stored address's own characters (and which). Keys move the cursor, select and cut
/// as a one-line Qt Quick text field does (a cut without a selection deletes the character after
/// the cursor); an undo step is one change, or a run of characters typed or pasted one after
/// another, and undo puts the cursor where that step began, redo where it ended.
///
/// From what the operator did it tells what the address dialog must store, or that it must keep
/// the entry open:
/// - the stored address when the text reads as the dialog opened with it, however it got there;
/// - else, while the ':' before the mask and the '@' after it are the stored address's own, the
///   text outside them as it stands, and between them what a password field would hold: each star
///   of the mask still there is the stored character it hides, in its place, each typed character
///   is itself, and a star of the mask deleted took its character with it;
/// - but there, stars typed or pasted alone, as many as the mask had with its stars left, are the
///   stored password; stars typed or pasted beside stars of the mask, or alone in another number,
///   are refused: which character each stands for cannot be told;
/// - else, without a star of the mask left, the text as it stands;
/// - refused when a star of the mask is left but the ':' or the '@' is gone, when the stored
///   characters would not be all masked where they are put back, when a reading of the address to
///   store takes stars alone for its password, one of them at least typed, or when it holds stars
///   alone between a ':' and an '@', one of them at least typed, outside the new password typed
///   between the ':' and the '@' above. The stored address's own stars are never the operator's.
class MaskedAddressField
{
public:
    enum class From { Stored, Mask, Typed };
    struct Char
    {
        QChar c;
        From from;
        int at; ///< position in the masked text; -1 when typed
    };
    struct Outcome
    {
        bool refused = false;
        QString stored; ///< what the dialog stores when it is not refused
        std::vector<bool> typed; ///< of each character of \ref stored, whether the operator typed it
        bool besideTheMask = false; ///< the password stored holds characters typed beside stars of the mask
    };

    MaskedAddressField(const QString& stored, const MaskedSpan& maskedSpan, const PasswordSpans& passwordSpans);

    /// Applies \a op as the field does.
    void apply(const FieldOp& op);

    QString text() const;
    int cursor() const { return m_cursor; }
    int selectionStart() const { return std::min(m_anchor, m_cursor); }
    int selectionEnd() const { return std::max(m_anchor, m_cursor); }
    bool hasSelection() const { return m_anchor != m_cursor; }
    QString clipboard() const { return m_clipboard; }
    /// What the clipboard holds when the dialog opens.
    void setClipboard(const QString& text) { m_clipboard = text; }
    /// The text the dialog opened with.
    QString opened() const;
    /// How many changes of the text the operations made (undo and redo not counted).
    int changes() const { return m_changes; }
    const std::vector<Char>& chars() const { return m_chars; }
    /// Where the stars of the mask stood in the masked text; {-1, -1} when there were none.
    std::pair<int, int> mask() const { return m_mask; }

    Outcome outcome() const;

private:
    struct Step
    {
        std::vector<Char> chars;
        int begin; ///< the cursor after an undo of this step
        int end; ///< the cursor after a redo of it
    };

    void change(int from, int to, const QString& typed);

    QString m_stored;
    MaskedSpan m_maskedSpan;
    PasswordSpans m_passwordSpans;
    std::pair<int, int> m_mask;
    std::vector<Char> m_chars;
    int m_cursor = 0;
    int m_anchor = 0;
    QString m_clipboard;
    std::vector<Step> m_history;
    size_t m_step = 0;
    bool m_lastInserted = false;
    int m_lastEnd = -1;
    int m_changes = 0;
};

/// Operators' operations on a field that shows a masked address, from a fixed seed: cursor moves
/// to where the address changes its part (most often around the stars), selections, typing what
/// operators type (with '*', '@' and ':'), Backspace, Delete, pastes, copies and cuts of the text
/// or of parts of it and pastes of what they took, undo and redo, and what brings the shown text
/// back or nearly: the text the dialog opened with typed or pasted over all or part of it, a
/// stretch typed anew as it reads, stars typed over stars, and the other address's masked text
/// pasted (see \ref setOther); and characters typed or pasted beside stars, among them or over
/// some of them, as a password field is edited.
class FieldOpGenerator
{
public:
    explicit FieldOpGenerator(unsigned seed)
        : m_random(seed)
    { }

    /// The masked text of the address the other dialog edits, which operators copy from there.
    void setOther(const QString& masked) { m_other = masked; }

    /// Between 1 and 5 operations for \a field as it now stands; a move or a selection counts as
    /// one, however many keys it takes.
    std::vector<std::vector<FieldOp>> visit(const MaskedAddressField& field);
    /// One operation for \a field as it now stands.
    std::vector<FieldOp> operation(const MaskedAddressField& field);
    int pick(int count) { return int(m_random() % unsigned(count)); }

private:
    int place(const MaskedAddressField& field);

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
