#include "frontend/cameras/CameraStreamUrlEdit.h"

#include "frontend/cameras/CameraStreamQml.h"

#include <algorithm>

namespace oculon {

CameraStreamUrlEdit::CameraStreamUrlEdit(CameraStreamQml* stream, Setter setter, const QString& stored)
    : m_stream(stream)
    , m_setter(setter)
    , m_stored(stored)
    , m_shown(CameraStreamQml::hideUrlPassword(stored))
    , m_mask(CameraStreamQml::maskedSpan(stored))
{
    m_chars.reserve(size_t(stored.size()));
    for (int i = 0; i < stored.size(); ++i) {
        const bool masked = i >= m_mask.first && i < m_mask.second;
        m_chars.push_back({masked ? QChar(QLatin1Char('*')) : stored.at(i), masked ? Origin::Mask : Origin::Stored, i});
    }
    m_cursor = m_changeStart = int(stored.size());
    m_history.push_back({m_chars, m_cursor, m_cursor});
    evaluate();
}

QString CameraStreamUrlEdit::text() const
{
    QString text;
    text.reserve(int(m_chars.size()));
    for (const Char& c : m_chars)
        text += c.c;
    return text;
}

void CameraStreamUrlEdit::textEdited(const QString& text, int cursorPosition)
{
    const QString old = this->text();
    // The field changes one stretch at its cursor: old [from, to) became text [from, cursor), and
    // what follows the cursor is what followed the stretch. The stretch begins where the cursor or
    // the selection began, or before, where the change ends (a Backspace), and the texts agree up
    // to there.
    int cursor = cursorPosition;
    int to = int(old.size()) - (int(text.size()) - cursor);
    int prefix = 0;
    const int shorter = int(std::min(old.size(), text.size()));
    while (prefix < shorter && old.at(prefix) == text.at(prefix))
        ++prefix;
    int from = 0;
    if (cursor >= 0 && cursor <= text.size() && to >= 0 && to <= old.size() && old.midRef(to) == text.midRef(cursor)) {
        from = std::min({prefix, cursor, to, m_changeStart});
    } else {
        // Not a change at the cursor (a text set from outside): what lies between the beginning
        // and the end the texts share was replaced.
        int common = 0;
        while (common < shorter - prefix && old.at(old.size() - 1 - common) == text.at(text.size() - 1 - common))
            ++common;
        from = prefix;
        to = int(old.size()) - common;
        cursor = int(text.size()) - common;
    }
    replace(from, to, text.mid(from, cursor - from));
}

void CameraStreamUrlEdit::cursorMoved(int cursorPosition, int selectionStart, int selectionEnd)
{
    m_changeStart = std::clamp(std::min({cursorPosition, selectionStart, selectionEnd}), 0, int(m_chars.size()));
}

void CameraStreamUrlEdit::replace(int from, int to, const QString& typed)
{
    if (from == to && typed.isEmpty())
        return;
    m_chars.erase(m_chars.begin() + from, m_chars.begin() + to);
    std::vector<Char> inserted;
    inserted.reserve(size_t(typed.size()));
    for (const QChar c : typed)
        inserted.push_back({c, Origin::Typed, -1});
    m_chars.insert(m_chars.begin() + from, inserted.begin(), inserted.end());

    // Characters typed or pasted one after another are undone together, as a text field does.
    const bool continues = from == to && m_lastInserted && from == m_cursor && m_step + 1 == m_history.size();
    m_cursor = m_changeStart = from + int(typed.size());
    if (continues) {
        m_history[m_step].chars = m_chars;
        m_history[m_step].end = m_cursor;
    } else {
        m_history.resize(m_step + 1);
        m_history.push_back({m_chars, from, m_cursor});
        ++m_step;
    }
    m_lastInserted = !typed.isEmpty();
    evaluate();
    emit textChanged();
}

bool CameraStreamUrlEdit::undo()
{
    if (m_step == 0)
        return false;
    m_cursor = m_changeStart = m_history[m_step].begin;
    --m_step;
    m_chars = m_history[m_step].chars;
    m_lastInserted = false;
    evaluate();
    emit textChanged();
    return true;
}

bool CameraStreamUrlEdit::redo()
{
    if (m_step + 1 >= m_history.size())
        return false;
    ++m_step;
    m_chars = m_history[m_step].chars;
    m_cursor = m_changeStart = m_history[m_step].end;
    m_lastInserted = false;
    evaluate();
    emit textChanged();
    return true;
}

int CameraStreamUrlEdit::longestStarRun(int from, int to) const
{
    int longest = 0;
    int run = 0;
    for (int i = from; i < to; ++i) {
        run = m_chars[size_t(i)].c == QLatin1Char('*') ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

int CameraStreamUrlEdit::find(Origin origin, int at) const
{
    for (size_t i = 0; i < m_chars.size(); ++i) {
        if (m_chars[i].origin == origin && m_chars[i].at == at)
            return int(i);
    }
    return -1;
}

namespace {

bool starsAlone(const QStringRef& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c == QLatin1Char('*'); });
}

/// Whether \a address holds stars that stand for a password it cannot hold (\a typed tells of each
/// character whether the operator typed or pasted it): a reading of it takes stars alone for its
/// password, one of them at least typed; or stars alone, one of them at least typed, stand between
/// a ':' and an '@', the form a masked password has, other than within the new password typed in
/// the stored one's place at \a newPassword, whose stars are the operator's. The stored address's
/// own stars, and the stored password's characters put back, are what they are.
bool hidesAPassword(const QString& address, const std::vector<bool>& typed, std::pair<int, int> newPassword)
{
    const auto byOperator = [&typed](int from, int to) {
        return std::any_of(typed.begin() + from, typed.begin() + to, [](bool t) { return t; });
    };
    for (const auto& [from, to] : CameraStreamQml::passwordSpans(address)) {
        if (starsAlone(address.midRef(from, to - from)) && byOperator(from, to))
            return true;
    }
    for (int colon = address.indexOf(QLatin1Char(':')); colon >= 0;
         colon = address.indexOf(QLatin1Char(':'), colon + 1)) {
        int end = colon + 1;
        while (end < address.size() && address.at(end) == QLatin1Char('*'))
            ++end;
        if (end == colon + 1 || end == address.size() || address.at(end) != QLatin1Char('@'))
            continue;
        const bool inNewPassword
            = newPassword.first >= 0 && colon + 1 >= newPassword.first && end <= newPassword.second;
        if (byOperator(colon + 1, end) && !inNewPassword)
            return true;
    }
    return false;
}

} // namespace

void CameraStreamUrlEdit::evaluate()
{
    QString refusal;
    const QString shown = text();
    if (shown == m_shown) {
        // Read as it was shown, whatever was done in between: nothing to store.
        m_address = m_stored;
    } else {
        const bool masked
            = std::any_of(m_chars.begin(), m_chars.end(), [](const Char& c) { return c.origin == Origin::Mask; });
        // Every star of the mask, and whatever was typed in their place, lies between the ':' and
        // the '@' that held them, as long as both are there: a change only removes and inserts,
        // so the characters keep their order.
        int colon = m_mask.first >= 0 ? find(Origin::Stored, m_mask.first - 1) : -1;
        int at = m_mask.first >= 0 ? find(Origin::Stored, m_mask.second) : -1;
        if (masked) {
            // A ':' or an '@' typed anew around what is left of the mask (a user renamed with its
            // ':', a host retyped with its '@') holds it as the stored one did: the nearest one
            // typed before its first star and after its last, with nothing but typed characters,
            // and no '/', '?' or '#', between.
            const auto isMask = [](const Char& c) { return c.origin == Origin::Mask; };
            const int first = int(std::find_if(m_chars.begin(), m_chars.end(), isMask) - m_chars.begin());
            const int last = int(m_chars.rend() - std::find_if(m_chars.rbegin(), m_chars.rend(), isMask)) - 1;
            const auto typedWithin = [this](int i) {
                const Char& c = m_chars[size_t(i)];
                return c.origin == Origin::Typed && c.c != QLatin1Char('/') && c.c != QLatin1Char('?')
                    && c.c != QLatin1Char('#');
            };
            for (int i = first - 1; colon < 0 && i >= 0 && typedWithin(i); --i) {
                if (m_chars[size_t(i)].c == QLatin1Char(':'))
                    colon = i;
            }
            for (int i = last + 1; at < 0 && i < int(m_chars.size()) && typedWithin(i); ++i) {
                if (m_chars[size_t(i)].c == QLatin1Char('@'))
                    at = i;
            }
        }
        // The address to store, and of each of its characters whether the operator typed it.
        QString address;
        std::vector<bool> typedAt;
        typedAt.reserve(m_chars.size());
        const auto take = [&](int from, int to) {
            for (int i = from; i < to; ++i) {
                address += m_chars[size_t(i)].c;
                typedAt.push_back(m_chars[size_t(i)].origin == Origin::Typed);
            }
        };
        std::pair<int, int> newPassword {-1, -1};
        if (colon >= 0 && at >= 0) {
            const QString storedPassword = m_stored.mid(m_mask.first, m_mask.second - m_mask.first);
            int maskStars = 0;
            int typedStars = 0;
            int typedOthers = 0;
            for (int i = colon + 1; i < at; ++i) {
                const Char& c = m_chars[size_t(i)];
                if (c.origin == Origin::Mask)
                    ++maskStars;
                else if (c.c == QLatin1Char('*'))
                    ++typedStars;
                else
                    ++typedOthers;
            }
            take(0, colon + 1);
            bool putBack = false; ///< the password holds characters of the stored one
            if (typedStars > 0 && typedOthers == 0 && maskStars + typedStars == int(storedPassword.size())) {
                // Stars alone, some typed or pasted, as many as the mask had: they read as it did
                // and stand for the stored password.
                address += storedPassword;
                typedAt.insert(typedAt.end(), size_t(storedPassword.size()), false);
                putBack = true;
            } else if (typedStars > 0 && (maskStars > 0 || typedOthers == 0)) {
                // Stars typed or pasted that are not as many as the mask's, or that stand beside
                // what is left of it: whether each is a star of the password or stands for one of
                // its characters, and for which, cannot be told.
                refusal = tr("Which characters of the password these stars stand for cannot be told: type the "
                             "whole password over all the stars.");
            } else if (typedStars > 0 && longestStarRun(colon + 1, at) >= std::max(2, int(storedPassword.size()))) {
                // With the mask gone, a run of stars typed or pasted there as long as it was, or
                // longer, reads as the mask beside what was typed: whether they are the new
                // password's or stand for the stored one cannot be told. A lone star is the new
                // password's.
                refusal = tr("Which characters of the password these stars stand for cannot be told: type the "
                             "whole password over all the stars.");
            } else {
                // Each star of the mask left stands for the stored character it masks; what was
                // typed there goes where it was typed; a star deleted took its character with it.
                for (int i = colon + 1; i < at; ++i) {
                    const Char& c = m_chars[size_t(i)];
                    const bool typed = c.origin == Origin::Typed;
                    address += typed ? c.c : storedPassword.at(c.at - m_mask.first);
                    typedAt.push_back(typed);
                }
                putBack = maskStars > 0;
                if (!putBack)
                    newPassword = {colon + 1, int(address.size())};
            }
            if (refusal.isEmpty()) {
                const int passwordEnd = int(address.size());
                take(at, int(m_chars.size()));
                // Put back, the stored characters must still be read as the password, all of it.
                const auto [from, to] = CameraStreamQml::maskedSpan(address);
                if (putBack && (from < 0 || from > colon + 1 || passwordEnd > to))
                    refusal = tr("Stored like this, the address would show what the stars hide: undo (Ctrl+Z), "
                                 "or type over all the stars what they stand for.");
            }
        } else if (masked) {
            refusal = tr("The stars hide the stored password, which needs the ':' before them and the '@' after "
                         "them: undo (Ctrl+Z), or type the password over all the stars.");
        } else {
            take(0, int(m_chars.size()));
        }
        // Stars typed anywhere else that read as a password hide one that cannot be told:
        // another address's, or this one's with the ':' and the '@' that held it typed anew.
        if (refusal.isEmpty() && hidesAPassword(address, typedAt, newPassword))
            refusal = tr("The stars hide a password that cannot be copied into this address: type the password "
                         "in their place.");
        m_address = address;
    }
    if (!refusal.isEmpty())
        m_address = QString();
    if (refusal != m_refusal) {
        m_refusal = refusal;
        emit refusalChanged();
    }
}

void CameraStreamUrlEdit::store()
{
    if (!m_refusal.isEmpty() || m_address == m_stored)
        return;
    if (!m_stream) {
        logDeletedCameraCall("store");
        return;
    }
    (m_stream->*m_setter)(m_address);
}

} // namespace oculon
