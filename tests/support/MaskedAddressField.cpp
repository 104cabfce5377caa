#include "MaskedAddressField.h"

#include <QRegularExpression>

#include <set>

#include <algorithm>
#include <iterator>
#include <tuple>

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

TextField::TextField(const QString& text)
    : m_opened(text)
    , m_text(text)
{
    // The dialog opens with the cursor after the text.
    m_cursor = m_anchor = int(text.size());
    m_history.emplace_back(m_text, m_cursor);
}

FieldState TextField::state() const
{
    return {m_text, m_cursor, selectionStart(), selectionEnd(), m_opened};
}

void TextField::change(int from, int to, const QString& typed)
{
    if (from == to && typed.isEmpty())
        return;
    ++m_changes;
    m_text = m_text.left(from) + typed + m_text.mid(to);
    m_cursor = m_anchor = from + int(typed.size());
    m_history.resize(m_step + 1);
    m_history.emplace_back(m_text, m_cursor);
    ++m_step;
}

void TextField::apply(const FieldOp& op)
{
    const int length = int(m_text.size());
    const auto move = [this](int to, bool select) {
        m_cursor = std::clamp(to, 0, int(m_text.size()));
        if (!select)
            m_anchor = m_cursor;
    };
    const QString selected = m_text.mid(selectionStart(), selectionEnd() - selectionStart());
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
        if (!op.text.isNull())
            m_clipboard = op.text;
        change(selectionStart(), selectionEnd(), m_clipboard);
        break;
    case FieldOp::Copy:
        if (hasSelection())
            m_clipboard = selected;
        break;
    case FieldOp::Cut:
        if (hasSelection()) {
            m_clipboard = selected;
            change(selectionStart(), selectionEnd(), QString());
        } else if (m_cursor < length) {
            change(m_cursor, m_cursor + 1, QString());
        }
        break;
    case FieldOp::Undo:
        if (m_step > 0) {
            --m_step;
            m_text = m_history[m_step].first;
            m_cursor = m_anchor = std::min(m_history[m_step].second, int(m_text.size()));
        }
        break;
    case FieldOp::Redo:
        if (m_step + 1 < m_history.size()) {
            ++m_step;
            m_text = m_history[m_step].first;
            m_cursor = m_anchor = m_history[m_step].second;
        }
        break;
    }
}

namespace {

/// The user and the password an operator reads in \a url where the masking finds its password
/// (\a span): the user is what stands from the start of the user information (after the "//" that
/// opens the address, with or without a scheme before it, or else at its first character that is
/// no blank) to the ':' before the password. Both null where the masking finds none.
struct Login
{
    QString user;
    QString password;
};
Login loginOf(const QString& url, std::pair<int, int> span)
{
    const auto [from, to] = span;
    if (from < 0 || to <= from)
        return {};
    static const QRegularExpression opening(QStringLiteral("^\\s*([A-Za-z][A-Za-z0-9+.\\-]*:)?//"));
    const QRegularExpressionMatch match = opening.match(url);
    int start = match.hasMatch() ? match.capturedEnd() : 0;
    while (!match.hasMatch() && start < url.size() && url.at(start).isSpace())
        ++start;
    return {url.mid(start, std::max(0, from - 1 - start)), url.mid(from, to - from)};
}

/// The runs of stars of \a url outside the password \a span, each with the characters on either
/// side of it (the password standing as one character that is no star).
std::multiset<QString> starRunsOutside(const QString& url, std::pair<int, int> span)
{
    const auto [from, to] = span;
    const QString outside = from >= 0 ? url.left(from) + QString(QChar(0xFFFC)) + url.mid(to) : url;
    std::multiset<QString> runs;
    int i = 0;
    while (i < outside.size()) {
        if (outside.at(i) != QLatin1Char('*')) {
            ++i;
            continue;
        }
        int end = i;
        while (end < outside.size() && outside.at(end) == QLatin1Char('*'))
            ++end;
        runs.insert((i > 0 ? QString(outside.at(i - 1)) : QString()) + QLatin1Char('|') + QString::number(end - i)
                    + QLatin1Char('|') + (end < outside.size() ? QString(outside.at(end)) : QString()));
        i = end;
    }
    return runs;
}

} // namespace

MaskedAddressOutcome maskedAddressOutcome(const QString& stored, const QString& accepted, const Masking& hide,
                                          const MaskedSpan& maskedSpan, const QString& other)
{
    const MaskedAddressOutcome refused {true, stored, false};
    if (accepted == hide(stored))
        return {false, stored, false};
    const auto span = maskedSpan(accepted);
    const Login typed = loginOf(accepted, span);
    const Login own = loginOf(stored, maskedSpan(stored));
    const Login others = loginOf(other, maskedSpan(other));
    // A star outside the password that the stored address does not hold just there, between the
    // same characters, may be one of a mask's (this address's or the other's), whether or not this
    // address holds a password.
    std::multiset<QString> ownRuns = starRunsOutside(stored, maskedSpan(stored));
    for (const QString& run : starRunsOutside(accepted, span)) {
        const auto found = ownRuns.find(run);
        if (found == ownRuns.end())
            return refused;
        ownRuns.erase(found);
    }
    if (!typed.password.contains(QLatin1Char('*')))
        return {false, accepted, false};
    // Stars read as the mask stand for this address's password only under its own user, and not
    // where the other address shows that user with as many stars over another password.
    const bool asTheMask = !own.password.isEmpty() && typed.password == QString(own.password.size(), QLatin1Char('*'));
    const bool othersStars = !others.password.isEmpty() && others.user == typed.user
        && others.password.size() == own.password.size() && others.password != own.password;
    if (!asTheMask || typed.user != own.user || othersStars)
        return refused;
    const QString kept = accepted.left(span.first) + own.password + accepted.mid(span.second);
    // Stored so, the address must show as the text accepted, or what the stars hide would show.
    if (hide(kept) != accepted)
        return refused;
    return {false, kept, true};
}

QString FieldOpGenerator::otherPart(const QString& masked)
{
    // Its stars with the ':' and the '@' around them, its user with them, all of it from the
    // user on, or from its start to the '@'; or all of it.
    const int star = masked.indexOf(QLatin1Char('*'));
    const int at = star >= 0 ? masked.indexOf(QLatin1Char('@'), star) : -1;
    const int slashes = masked.indexOf(QLatin1String("//"));
    const int user = slashes >= 0 && slashes < star ? slashes + 2 : 0;
    if (star < 1 || at < 0 || pick(2) == 0)
        return masked;
    switch (pick(4)) {
    case 0:
        return masked.mid(star - 1, at + 2 - star);
    case 1:
        return masked.mid(user, at + 1 - user);
    case 2:
        return masked.mid(user);
    default:
        return masked.left(at + 1);
    }
}

std::vector<FieldOp> FieldOpGenerator::paste(const FieldState& field)
{
    const FieldOp paste {FieldOp::Paste};
    std::vector<FieldOp> keys {{FieldOp::Home}};
    switch (pick(4)) {
    case 0:
    case 1:
        return {{FieldOp::SelectAll}, paste};
    case 2: {
        // Over a stretch from a place.
        const int at = place(field.text);
        for (int i = 0; i < at; ++i)
            keys.push_back({FieldOp::Right});
        for (int i = 0, count = 1 + pick(12); i < count; ++i)
            keys.push_back({FieldOp::Right, true});
        break;
    }
    default:
        for (int i = 0, at = place(field.text); i < at; ++i)
            keys.push_back({FieldOp::Right});
        break;
    }
    keys.push_back(paste);
    return keys;
}

int FieldOpGenerator::place(const QString& text)
{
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

std::vector<FieldOp> FieldOpGenerator::operation(const FieldState& field)
{
    static const char* const typed[]
        = {"admin", "op@site", "P@ss1", "new*pw", "10.0.0.6", "127.0.0.2", "8554",  ":",     "@", "*",
           "**",    "/",       "x",     "9",      "root",     "s*cret",    "a@b:c", "[::1]", "pw"};
    static const char* const pasted[]
        = {"rtsp://", "s3cr*t", "@127.0.0.9", "cam.local", "new:pw", "*", "admin:p*w@", "127.0.0.3:554"};
    // What an operator types into a password field: a character, a star, a few.
    static const char* const beside[] = {"9", "a", "x", "Z1", "!x", "P@ss1", "s*cret", "7", "q", "*", "*9"};
    const QString& text = field.text;
    const QString& opened = field.opened;
    const int length = int(text.size());
    const bool hasSelection = field.selectionStart != field.selectionEnd;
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
    const auto then = [](std::vector<FieldOp> keys, std::initializer_list<FieldOp> ops) {
        keys.insert(keys.end(), ops);
        return keys;
    };
    // The runs of stars the text holds, as [from, to).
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
    // A run of stars, or else a stretch near a place.
    const auto starsOrStretch = [&] {
        if (!runs.empty() && pick(4) != 0)
            return runs[size_t(pick(int(runs.size())))];
        return selectNear(place(text)).second;
    };
    const FieldOp selectAll {FieldOp::SelectAll};
    const FieldOp copy {FieldOp::Copy};
    const FieldOp cut {FieldOp::Cut};
    const FieldOp paste {FieldOp::Paste};
    switch (pick(29)) {
    case 0:
    case 1:
        return moveTo(place(text));
    case 2:
    case 3:
        return select(place(text));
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
        if (!hasSelection)
            keys = select(place(text));
        keys.push_back(cut);
        return keys;
    }
    case 10:
        return {{FieldOp::Undo}};
    case 11:
        return {{FieldOp::Redo}};
    case 12:
        return {selectAll};
    case 13: {
        // Ctrl+C of all of the text, of the selection, or of a stretch.
        std::vector<FieldOp> keys;
        const int how = pick(3);
        if (how == 0)
            keys.push_back(selectAll);
        else if (how == 1 || !hasSelection)
            keys = select(place(text));
        keys.push_back(copy);
        return keys;
    }
    case 14:
        // Ctrl+V of what the clipboard holds, over all of the text, over the selection or at the
        // cursor.
        return pick(2) ? std::vector<FieldOp> {selectAll, paste} : std::vector<FieldOp> {paste};
    case 15:
        // The text the dialog opened with, typed anew or pasted over all of it.
        return {selectAll, {pick(2) ? FieldOp::Type : FieldOp::Paste, false, opened}};
    case 16: {
        // A stretch typed or pasted anew as it reads, or as it read when the dialog opened.
        const auto [keys, range] = selectNear(place(text));
        const QString source = pick(2) ? text : opened;
        const QString again = source.mid(range.first, range.second - range.first);
        return then(keys, {{pick(2) ? FieldOp::Type : FieldOp::Paste, false, again}});
    }
    case 17: {
        // Stars typed or pasted over stars (a run of them, or part of one), or at a place.
        if (runs.empty())
            return then(moveTo(place(text)), {{FieldOp::Type, false, QString(1 + pick(6), QLatin1Char('*'))}});
        auto [from, to] = runs[size_t(pick(int(runs.size())))];
        if (pick(2)) {
            from += pick(to - from);
            to = from + 1 + pick(to - from);
        }
        const int stars = pick(2) ? to - from : 1 + pick(to - from + 2);
        return then(selectRange(from, to),
                    {{pick(3) ? FieldOp::Type : FieldOp::Paste, false, QString(stars, QLatin1Char('*'))}});
    }
    case 18: {
        // The other address's masked text, copied there whole or in part, pasted over all of it,
        // over a selection or at a place.
        const QString other = otherPart(m_other.isNull() ? opened : m_other);
        switch (pick(3)) {
        case 0:
            return {selectAll, {FieldOp::Paste, false, other}};
        case 1:
            return then(select(place(text)), {{FieldOp::Paste, false, other}});
        default:
            return then(moveTo(place(text)), {{FieldOp::Paste, false, other}});
        }
    }
    case 19:
    case 20: {
        // Characters typed or pasted beside stars, among them or over some of them, as in a
        // password field.
        const QString what = QString::fromLatin1(beside[pick(int(std::size(beside)))]);
        if (runs.empty())
            return then(moveTo(place(text)), {{FieldOp::Type, false, what}});
        const auto [from, to] = runs[size_t(pick(int(runs.size())))];
        const int at = from + pick(to - from + 1);
        const int over = pick(3) ? 0 : pick(to - at + 1);
        return then(selectRange(at, at + over), {{pick(4) ? FieldOp::Type : FieldOp::Paste, false, what}});
    }
    case 21: {
        // What the stars and the ':' and the '@' around them read as the dialog opened, pasted
        // over a stretch.
        const int colon = opened.indexOf(QLatin1Char('*')) - 1;
        const int at = opened.indexOf(QLatin1Char('@'), std::max(colon, 0));
        const QString part = colon >= 0 && at > colon ? opened.mid(colon, at + 1 - colon) : opened;
        return then(select(place(text)), {{FieldOp::Paste, false, part}});
    }
    case 22:
        // All of the text cut and pasted back, or copied and pasted over itself.
        return pick(2) ? std::vector<FieldOp> {selectAll, cut, paste}
                       : std::vector<FieldOp> {selectAll, copy, selectAll, paste};
    case 23: {
        // A part (most often the stars) cut and pasted back in place, copied and pasted over
        // itself, or copied and pasted elsewhere.
        const auto [from, to] = starsOrStretch();
        switch (pick(3)) {
        case 0:
            return then(selectRange(from, to), {cut, paste});
        case 1: {
            std::vector<FieldOp> keys = then(selectRange(from, to), {copy});
            const std::vector<FieldOp> again = selectRange(from, to);
            keys.insert(keys.end(), again.begin(), again.end());
            keys.push_back(paste);
            return keys;
        }
        default: {
            std::vector<FieldOp> keys = then(selectRange(from, to), {copy});
            const std::vector<FieldOp> there = pick(2) ? moveTo(place(text)) : select(place(text));
            keys.insert(keys.end(), there.begin(), there.end());
            keys.push_back(paste);
            return keys;
        }
        }
    }
    case 24: {
        // What the clipboard holds pasted over a selection.
        const auto [from, to] = starsOrStretch();
        return then(selectRange(from, to), {paste});
    }
    case 25: {
        // The whole text or the stars cut or copied and pasted back, then a star edited as in a
        // password field: typed over, Backspaced and typed again, or a character typed beside.
        std::vector<FieldOp> keys;
        int from = 0;
        int to = length;
        if (!runs.empty() && pick(2)) {
            std::tie(from, to) = runs[size_t(pick(int(runs.size())))];
            keys = selectRange(from, to);
        } else {
            keys = {selectAll};
        }
        keys = pick(2) ? then(keys, {cut, paste}) : then(then(keys, {copy}), {paste});
        if (runs.empty())
            return keys;
        const auto [starFrom, starTo] = runs[size_t(pick(int(runs.size())))];
        const int star = starFrom + pick(starTo - starFrom);
        const QString what = QString::fromLatin1(beside[pick(int(std::size(beside)))]);
        std::vector<FieldOp> after;
        switch (pick(3)) {
        case 0:
            after = then(selectRange(star, star + 1), {{FieldOp::Type, false, what}});
            break;
        case 1:
            after = then(moveTo(star + 1), {{FieldOp::Backspace}, {FieldOp::Type, false, pick(2) ? QStringLiteral("*") : what}});
            break;
        default:
            after = then(moveTo(pick(2) ? starTo : starFrom), {{FieldOp::Type, false, what}});
            break;
        }
        keys.insert(keys.end(), after.begin(), after.end());
        return keys;
    }
    case 27:
    case 28: {
        // What follows the user information edited, as after a paste: a character or a part
        // typed after the path, or the host typed anew.
        static const char* const hosts[] = {"10.0.0.6", "127.0.0.2", "cam.local", "10.0.0.5"};
        static const char* const ends[] = {"2", "/sub", "?ch=2"};
        const int at = text.lastIndexOf(QLatin1Char('@'));
        if (at < 0 || pick(2)) {
            return {{FieldOp::End}, {FieldOp::Type, false, QString::fromLatin1(ends[pick(int(std::size(ends)))])}};
        }
        int hostEnd = at + 1;
        while (hostEnd < length && text.at(hostEnd) != QLatin1Char('/') && text.at(hostEnd) != QLatin1Char(':'))
            ++hostEnd;
        return then(selectRange(at + 1, hostEnd),
                    {{FieldOp::Type, false, QString::fromLatin1(hosts[pick(int(std::size(hosts)))])}});
    }
    default: {
        // A part cut, something typed, and the part pasted back beside it.
        const auto [from, to] = starsOrStretch();
        const QString what = QString::fromLatin1(beside[pick(int(std::size(beside)))]);
        return then(selectRange(from, to), {cut, {FieldOp::Type, false, what}, paste});
    }
    }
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
