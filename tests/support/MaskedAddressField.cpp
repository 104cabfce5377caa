#include "MaskedAddressField.h"

#include <algorithm>
#include <iterator>

namespace zelttest {

QString FieldOp::describe() const
{
    static const char* const names[] = {"Left",   "Right",  "Home",   "End",    "Ctrl+A",       "type",  "Backspace",
                                        "Delete", "Ctrl+V", "Ctrl+X", "Ctrl+Z", "Ctrl+Shift+Z", "Ctrl+C"};
    QString text = QString::fromLatin1(names[kind]);
    if (shift)
        text.prepend(QStringLiteral("Shift+"));
    if (kind == Type || (kind == Paste && !this->text.isNull()))
        text += QStringLiteral(" \"%1\"").arg(this->text);
    return text;
}

MaskedAddressField::MaskedAddressField(const QString& stored, const MaskedSpan& maskedSpan,
                                       const PasswordSpans& passwordSpans)
    : m_stored(stored)
    , m_maskedSpan(maskedSpan)
    , m_passwordSpans(passwordSpans)
    , m_mask(maskedSpan(stored))
{
    for (int i = 0; i < stored.size(); ++i) {
        const bool masked = i >= m_mask.first && i < m_mask.second;
        m_chars.push_back({masked ? QChar(QLatin1Char('*')) : stored.at(i), masked ? From::Mask : From::Stored, i});
    }
    // The dialog opens with the cursor after the text.
    m_cursor = m_anchor = int(m_chars.size());
    m_history.push_back({m_chars, m_cursor, m_cursor});
}

QString MaskedAddressField::text() const
{
    QString text;
    for (const Char& c : m_chars)
        text += c.c;
    return text;
}

QString MaskedAddressField::opened() const
{
    QString text;
    for (const Char& c : m_history.front().chars)
        text += c.c;
    return text;
}

void MaskedAddressField::change(int from, int to, const QString& typed)
{
    if (from == to && typed.isEmpty())
        return;
    ++m_changes;
    m_chars.erase(m_chars.begin() + from, m_chars.begin() + to);
    std::vector<Char> inserted;
    for (const QChar c : typed)
        inserted.push_back({c, From::Typed, -1});
    m_chars.insert(m_chars.begin() + from, inserted.begin(), inserted.end());
    m_cursor = m_anchor = from + int(typed.size());

    // Characters typed or pasted one after another are one step.
    const bool continues = from == to && m_lastInserted && from == m_lastEnd && m_step + 1 == m_history.size();
    if (continues) {
        m_history[m_step].chars = m_chars;
        m_history[m_step].end = m_cursor;
    } else {
        m_history.resize(m_step + 1);
        m_history.push_back({m_chars, from, m_cursor});
        ++m_step;
    }
    m_lastInserted = !typed.isEmpty();
    m_lastEnd = m_cursor;
}

void MaskedAddressField::apply(const FieldOp& op)
{
    const int length = int(m_chars.size());
    const auto move = [this](int to, bool select) {
        m_cursor = std::clamp(to, 0, int(m_chars.size()));
        if (!select)
            m_anchor = m_cursor;
    };
    switch (op.kind) {
    case FieldOp::Left:
        if (!op.shift && hasSelection())
            move(selectionStart(), false);
        else
            move(m_cursor - 1, op.shift);
        break;
    case FieldOp::Right:
        if (!op.shift && hasSelection())
            move(selectionEnd(), false);
        else
            move(m_cursor + 1, op.shift);
        break;
    case FieldOp::Home:
        move(0, op.shift);
        break;
    case FieldOp::End:
        move(length, op.shift);
        break;
    case FieldOp::SelectAll:
        m_anchor = 0;
        m_cursor = length;
        break;
    case FieldOp::Type:
        for (const QChar c : op.text)
            change(selectionStart(), selectionEnd(), QString(c));
        break;
    case FieldOp::Backspace:
        if (hasSelection())
            change(selectionStart(), selectionEnd(), QString());
        else if (m_cursor > 0)
            change(m_cursor - 1, m_cursor, QString());
        break;
    case FieldOp::Delete:
        if (hasSelection())
            change(selectionStart(), selectionEnd(), QString());
        else if (m_cursor < length)
            change(m_cursor, m_cursor + 1, QString());
        break;
    case FieldOp::Paste:
        // A paste of nothing still takes the selection away.
        if (!op.text.isNull())
            m_clipboard = op.text;
        change(selectionStart(), selectionEnd(), m_clipboard);
        break;
    case FieldOp::Copy:
        // Without a selection, a copy leaves the clipboard as it was.
        if (hasSelection())
            m_clipboard = text().mid(selectionStart(), selectionEnd() - selectionStart());
        break;
    case FieldOp::Cut:
        // Without a selection, a cut copies nothing and deletes the character after the cursor.
        if (hasSelection()) {
            m_clipboard = text().mid(selectionStart(), selectionEnd() - selectionStart());
            change(selectionStart(), selectionEnd(), QString());
        } else if (m_cursor < length) {
            change(m_cursor, m_cursor + 1, QString());
        }
        break;
    case FieldOp::Undo:
        if (m_step > 0) {
            const int cursor = m_history[m_step].begin;
            --m_step;
            m_chars = m_history[m_step].chars;
            m_cursor = m_anchor = cursor;
            m_lastInserted = false;
        }
        break;
    case FieldOp::Redo:
        if (m_step + 1 < m_history.size()) {
            ++m_step;
            m_chars = m_history[m_step].chars;
            m_cursor = m_anchor = m_history[m_step].end;
            m_lastInserted = false;
        }
        break;
    }
}

MaskedAddressField::Outcome MaskedAddressField::outcome() const
{
    const QString shown = text();
    if (shown == opened())
        return {false, m_stored, {}, false};
    const bool masked = std::any_of(m_chars.begin(), m_chars.end(), [](const Char& c) { return c.from == From::Mask; });
    const auto marker = [this](int at) {
        for (size_t i = 0; i < m_chars.size(); ++i) {
            if (m_chars[i].from == From::Stored && m_chars[i].at == at)
                return int(i);
        }
        return -1;
    };
    int colon = m_mask.first >= 0 ? marker(m_mask.first - 1) : -1;
    int at = m_mask.first >= 0 ? marker(m_mask.second) : -1;
    if (masked) {
        // A ':' typed anew before what is left of the mask, or an '@' after it, holds it as the
        // stored one did, with nothing but typed characters, and no '/', '?' or '#', between.
        std::vector<int> stars;
        for (size_t i = 0; i < m_chars.size(); ++i) {
            if (m_chars[i].from == From::Mask)
                stars.push_back(int(i));
        }
        const auto typedWithin = [this](int i) {
            const Char& c = m_chars[size_t(i)];
            return c.from == From::Typed && !QStringLiteral("/?#").contains(c.c);
        };
        for (int i = stars.front() - 1; colon < 0 && i >= 0 && typedWithin(i); --i) {
            if (m_chars[size_t(i)].c == QLatin1Char(':'))
                colon = i;
        }
        for (int i = stars.back() + 1; at < 0 && i < int(m_chars.size()) && typedWithin(i); ++i) {
            if (m_chars[size_t(i)].c == QLatin1Char('@'))
                at = i;
        }
    }
    const Outcome refused {true, QString(), {}, false};
    // The address to store, character by character, with whether the operator typed each.
    Outcome result {false, QString(), {}, false};
    const auto put = [&result](QChar c, bool typed) {
        result.stored += c;
        result.typed.push_back(typed);
    };
    const auto take = [&](int from, int to) {
        for (int i = from; i < to; ++i)
            put(m_chars[size_t(i)].c, m_chars[size_t(i)].from == From::Typed);
    };
    int newFrom = -1; ///< the new password typed between the ':' and the '@'
    int newTo = -1;
    if (colon >= 0 && at >= 0) {
        const QString storedPassword = m_stored.mid(m_mask.first, m_mask.second - m_mask.first);
        std::vector<Char> between(m_chars.begin() + colon + 1, m_chars.begin() + at);
        const auto count = [&between](const std::function<bool(const Char&)>& which) {
            return int(std::count_if(between.begin(), between.end(), which));
        };
        const int maskStars = count([](const Char& c) { return c.from == From::Mask; });
        const int typedStars = count([](const Char& c) { return c.from == From::Typed && c.c == QLatin1Char('*'); });
        const int typedOthers = count([](const Char& c) { return c.from == From::Typed && c.c != QLatin1Char('*'); });
        take(0, colon + 1);
        const int passwordAt = int(result.stored.size());
        if (typedStars > 0 && typedOthers == 0 && maskStars + typedStars == storedPassword.size()) {
            // The stars read as the mask did, one for each character: the stored password.
            for (const QChar c : storedPassword)
                put(c, false);
        } else if (typedStars > 0 && (maskStars > 0 || typedOthers == 0)) {
            // Which character a star typed there stands for, if any, cannot be told.
            return refused;
        } else {
            // With the mask gone, a run of stars typed beside other characters as long as the mask
            // (two at least) reads as the mask: which it is cannot be told.
            int run = 0;
            for (const Char& c : between) {
                run = c.c == QLatin1Char('*') ? run + 1 : 0;
                if (maskStars == 0 && run >= std::max(2, int(storedPassword.size())))
                    return refused;
            }
            // Each star of the mask still there is the stored character it hides; typed ones are
            // where they were typed.
            for (const Char& c : between)
                put(c.from == From::Mask ? storedPassword.at(c.at - m_mask.first) : c.c, c.from == From::Typed);
            if (maskStars == 0) {
                newFrom = passwordAt;
                newTo = int(result.stored.size());
            }
            result.besideTheMask = maskStars > 0 && typedOthers > 0;
        }
        const int passwordEnd = int(result.stored.size());
        take(at, int(m_chars.size()));
        if (newFrom < 0) {
            // Stored characters put back must all be masked where they are.
            const auto [from, to] = m_maskedSpan(result.stored);
            if (from < 0 || from > passwordAt || passwordEnd > to)
                return refused;
        }
    } else if (masked) {
        return refused;
    } else {
        take(0, int(m_chars.size()));
    }
    const QString& address = result.stored;
    const auto anyTyped = [&result](int from, int to) {
        return std::any_of(result.typed.begin() + from, result.typed.begin() + to, [](bool t) { return t; });
    };
    for (const auto& [from, to] : m_passwordSpans(address)) {
        if (address.mid(from, to - from) == QString(to - from, QLatin1Char('*')) && anyTyped(from, to))
            return refused;
    }
    for (int i = 0; i < address.size(); ++i) {
        if (address.at(i) != QLatin1Char(':'))
            continue;
        int end = i + 1;
        while (end < address.size() && address.at(end) == QLatin1Char('*'))
            ++end;
        const bool inNew = newFrom >= 0 && i + 1 >= newFrom && end <= newTo;
        if (end > i + 1 && end < address.size() && address.at(end) == QLatin1Char('@') && anyTyped(i + 1, end)
            && !inNew)
            return refused;
    }
    return result;
}

int FieldOpGenerator::place(const MaskedAddressField& field)
{
    const QString text = field.text();
    // Around the stars, the ':' and '@' that hold them, and where the parts of the address meet.
    std::vector<int> places {0, int(text.size())};
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('*') || c == QLatin1Char(':') || c == QLatin1Char('@') || c == QLatin1Char('/')) {
            for (int near = i - 1; near <= i + 2; ++near) {
                if (near >= 0 && near <= text.size())
                    places.push_back(near);
            }
        }
    }
    return pick(4) == 0 ? pick(int(text.size()) + 1) : places[size_t(pick(int(places.size())))];
}

std::vector<FieldOp> FieldOpGenerator::operation(const MaskedAddressField& field)
{
    static const char* const typed[]
        = {"admin", "op@site", "P@ss1", "new*pw", "10.0.0.6", "127.0.0.2", "8554",  ":",     "@", "*",
           "**",    "/",       "x",     "9",      "root",     "s*cret",    "a@b:c", "[::1]", "pw"};
    static const char* const pasted[]
        = {"rtsp://", "s3cr*t", "@127.0.0.9", "cam.local", "new:pw", "*", "admin:p*w@", "127.0.0.3:554"};
    const QString text = field.text();
    const QString opened = field.opened();
    const int length = int(text.size());
    const auto moveTo = [](int at) {
        std::vector<FieldOp> keys {{FieldOp::Home}};
        for (int i = 0; i < at; ++i)
            keys.push_back({FieldOp::Right});
        return keys;
    };
    // [from, to) selected from the start of the text.
    const auto selectRange = [&](int from, int to) {
        std::vector<FieldOp> keys = moveTo(from);
        for (int i = from; i < to; ++i)
            keys.push_back({FieldOp::Right, true});
        return keys;
    };
    // A stretch selected from or up to \a at, with where it lies.
    const auto selectNear = [&](int at) {
        const bool back = pick(3) == 0;
        const int room = back ? at : length - at;
        const int count = 1 + pick(std::max(1, std::min(room, 12)));
        const int from = back ? std::max(0, at - count) : at;
        const int to = back ? at : std::min(length, at + count);
        std::vector<FieldOp> keys = moveTo(at);
        for (int i = 0; i < count; ++i)
            keys.push_back({back ? FieldOp::Left : FieldOp::Right, true});
        return std::make_pair(keys, std::make_pair(from, to));
    };
    const auto select = [&](int at) { return selectNear(at).first; };
    const auto then = [](std::vector<FieldOp> keys, const FieldOp& op) {
        keys.push_back(op);
        return keys;
    };
    // The runs of stars the text holds, as [from, to).
    const auto starRuns = [&] {
        std::vector<std::pair<int, int>> runs;
        for (int i = 0; i < length; ++i) {
            if (text.at(i) != QLatin1Char('*'))
                continue;
            int end = i;
            while (end < length && text.at(end) == QLatin1Char('*'))
                ++end;
            runs.emplace_back(i, end);
            i = end;
        }
        return runs;
    };
    switch (pick(22)) {
    case 0:
    case 1:
        return moveTo(place(field));
    case 2:
    case 3:
        return select(place(field));
    case 4:
        return {{pick(2) ? FieldOp::Home : FieldOp::End, pick(2) == 0}};
    case 5:
    case 6:
        return {{FieldOp::Type, false, QString::fromLatin1(typed[pick(int(std::size(typed)))])}};
    case 7: {
        std::vector<FieldOp> keys(size_t(1 + pick(3)), FieldOp {pick(2) ? FieldOp::Backspace : FieldOp::Delete});
        return keys;
    }
    case 8:
        return {{FieldOp::Paste, false, QString::fromLatin1(pasted[pick(int(std::size(pasted)))])}};
    case 9: {
        std::vector<FieldOp> keys;
        if (!field.hasSelection())
            keys = select(place(field));
        keys.push_back({FieldOp::Cut});
        return keys;
    }
    case 10:
        return {{FieldOp::Undo}};
    case 11:
        return {{FieldOp::Redo}};
    case 12:
        return {{FieldOp::SelectAll}};
    case 13: {
        // Ctrl+C of all of the text, of the selection, or of a stretch.
        std::vector<FieldOp> keys;
        const int how = pick(3);
        if (how == 0)
            keys.push_back({FieldOp::SelectAll});
        else if (how == 1 || !field.hasSelection())
            keys = select(place(field));
        keys.push_back({FieldOp::Copy});
        return keys;
    }
    case 14:
        // Ctrl+V of what the clipboard holds, over all of the text or at the cursor.
        return pick(2) ? std::vector<FieldOp> {{FieldOp::SelectAll}, {FieldOp::Paste}}
                       : std::vector<FieldOp> {{FieldOp::Paste}};
    case 15:
        // The text the dialog opened with, typed anew or pasted over all of it.
        return {{FieldOp::SelectAll}, {pick(2) ? FieldOp::Type : FieldOp::Paste, false, opened}};
    case 16: {
        // A stretch typed or pasted anew as it reads, or as it read when the dialog opened.
        const auto [keys, range] = selectNear(place(field));
        const QString source = pick(2) ? text : opened;
        const QString again = source.mid(range.first, range.second - range.first);
        return then(keys, {pick(2) ? FieldOp::Type : FieldOp::Paste, false, again});
    }
    case 17: {
        // Stars typed over stars: over a run of them, or part of one.
        const auto runs = starRuns();
        if (runs.empty())
            return {{FieldOp::Type, false, QStringLiteral("*")}};
        auto [from, to] = runs[size_t(pick(int(runs.size())))];
        if (pick(2)) {
            from += pick(to - from);
            to = from + 1 + pick(to - from);
        }
        const int stars = pick(2) ? to - from : 1 + pick(to - from + 2);
        return then(selectRange(from, to),
                    {pick(3) ? FieldOp::Type : FieldOp::Paste, false, QString(stars, QLatin1Char('*'))});
    }
    case 18: {
        // The other address's masked text, copied there, pasted over all of it or at a place.
        const QString other = m_other.isNull() ? opened : m_other;
        if (pick(3))
            return {{FieldOp::SelectAll}, {FieldOp::Paste, false, other}};
        return then(moveTo(place(field)), {FieldOp::Paste, false, other});
    }
    case 19:
    case 20: {
        // Characters typed or pasted beside stars, among them or over some of them, as in a
        // password field: a star or a '@' with them now and then.
        static const char* const beside[] = {"9", "a", "x", "Z1", "!x", "P@ss1", "s*cret", "7", "q"};
        const auto runs = starRuns();
        const QString what = QString::fromLatin1(beside[pick(int(std::size(beside)))]);
        if (runs.empty())
            return then(moveTo(place(field)), {FieldOp::Type, false, what});
        const auto [from, to] = runs[size_t(pick(int(runs.size())))];
        const int at = from + pick(to - from + 1);
        const int over = pick(3) ? 0 : pick(to - at + 1);
        return then(selectRange(at, at + over), {pick(4) ? FieldOp::Type : FieldOp::Paste, false, what});
    }
    default: {
        // What the stars and the ':' and the '@' around them read as the dialog opened, pasted
        // over a stretch.
        const int colon = opened.indexOf(QLatin1Char('*')) - 1;
        const int at = opened.indexOf(QLatin1Char('@'), std::max(colon, 0));
        const QString part = colon >= 0 && at > colon ? opened.mid(colon, at + 1 - colon) : opened;
        return then(select(place(field)), {FieldOp::Paste, false, part});
    }
    }
}

std::vector<std::vector<FieldOp>> FieldOpGenerator::visit(const MaskedAddressField& field)
{
    MaskedAddressField copy = field;
    std::vector<std::vector<FieldOp>> operations;
    for (int i = 0, count = 1 + pick(5); i < count; ++i) {
        operations.push_back(operation(copy));
        for (const FieldOp& op : operations.back())
            copy.apply(op);
    }
    return operations;
}

void VisitFaults::add(const QString& kind, const QString& what)
{
    ++m_kinds[kind];
    m_wrongVisits += m_visitWrong ? 0 : 1;
    m_visitWrong = true;
    if (m_told.size() < m_toldAtMost)
        m_told << what;
}

QString VisitFaults::countsText(const std::map<QString, int>& counts)
{
    QStringList parts;
    for (const auto& [what, number] : counts)
        parts << QStringLiteral("%1 %2").arg(number).arg(what);
    return parts.join(QStringLiteral(", "));
}

} // namespace zelttest
