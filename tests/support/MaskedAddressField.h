#pragma once

#include <QString>

#include <functional>
#include <random>
#include <utility>
#include <vector>

namespace zelttest {

/// One thing an operator does in a text field: a key, with Shift for a move that selects, a run
/// of typed characters (one key each) or a paste.
struct FieldOp
{
    enum Kind { Left, Right, Home, End, SelectAll, Type, Backspace, Delete, Paste, Cut, Undo, Redo };
    Kind kind;
    bool shift = false; ///< a move that extends the selection
    QString text {}; ///< Type: what is typed; Paste: what the clipboard holds

    QString describe() const;
};

/// What the mask of an address hides: [from, to), or {-1, -1} when nothing.
using MaskedSpan = std::function<std::pair<int, int>(const QString& address)>;

/// A line edit that starts from the masked form of a stored stream address, and knows of each of
/// its characters whether the operator typed or pasted it, or it is one of the mask's stars, or
/// one of the stored address's own characters (and which). Keys move the cursor, select and cut
/// as a one-line Qt Quick text field does (a cut without a selection deletes the character after
/// the cursor); an undo step is one change, or a run of characters typed or pasted one after
/// another, and undo puts the cursor where that step began, redo where it ended.
///
/// From what the operator did it tells what the address dialog must store, or that it must keep
/// the entry open:
/// - without a star of the mask left, the text as it stands;
/// - with one, the text outside the ':' before the mask and the '@' after it as it stands, and
///   between them the stored password when the operator typed nothing there but stars, or else
///   everything typed there;
/// - refused when the ':' or the '@' is gone, or when the stored password would not be all
///   masked where it is put back.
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
    };

    MaskedAddressField(const QString& stored, const MaskedSpan& maskedSpan);

    /// Applies \a op as the field does.
    void apply(const FieldOp& op);

    QString text() const;
    int cursor() const { return m_cursor; }
    int selectionStart() const { return std::min(m_anchor, m_cursor); }
    int selectionEnd() const { return std::max(m_anchor, m_cursor); }
    bool hasSelection() const { return m_anchor != m_cursor; }
    QString clipboard() const { return m_clipboard; }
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
/// operators type (with '*', '@' and ':'), Backspace, Delete, pastes, cuts, undo and redo.
class FieldOpGenerator
{
public:
    explicit FieldOpGenerator(unsigned seed)
        : m_random(seed)
    { }

    /// Between 1 and 5 operations for \a field as it now stands; a move or a selection counts as
    /// one, however many keys it takes.
    std::vector<std::vector<FieldOp>> visit(const MaskedAddressField& field);
    /// One operation for \a field as it now stands.
    std::vector<FieldOp> operation(const MaskedAddressField& field);
    int pick(int count) { return int(m_random() % unsigned(count)); }

private:
    int place(const MaskedAddressField& field);

    std::mt19937 m_random;
};

} // namespace zelttest
