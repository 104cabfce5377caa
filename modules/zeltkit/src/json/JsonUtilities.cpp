#include <json/JsonExceptions>
#include <json/JsonUtilities>

#include <exception/FileError>

#include <QFile>
#include <QJsonParseError>
#include <QSaveFile>

#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace json {

namespace {

[[noreturn]] void throwFileError(const QString& filename, const QString& error)
{
    BOOST_THROW_EXCEPTION(exception::FileError() << exception::json::File(filename)
                                                 << exception::json::Error(error));
}

/// Qt 5.15's JSON parser does not settle repeated names one way: of several members of one name
/// it keeps the last in an object of up to 16 members, but in an object of 17 members or more
/// the first or the last, by where the members fall in its sort of the names (one message would
/// read differently by its size). And it never frees an object or array that a later member of
/// that name replaces, so a peer that repeats object-valued keys would grow the process without
/// bound. This scan finds every member that a later member of the same name replaces, whatever
/// its value, so that the parser never sees it: the last member of a name wins in every object.
/// Names are the same when the parser takes them for one, however they are spelt (see Spelling).
///
/// The scan goes over the text once and holds it to the grammar that the parser accepts, so that
/// a member is cut only from a text that the parser would read whole: a cut member is never
/// checked again, whatever its depth. A text that the parser refuses is refused as the parser
/// refuses it, with only the members replaced before the fault cut, so that the parser keeps
/// none of them either.
class ReplacedMembers
{
public:
    explicit ReplacedMembers(const QByteArray& text)
        : m_text(text)
        , m_begin(text.constData())
        , m_end(text.constData() + text.size())
    { }

    /// The text for the parser: without the members that a later member of the same name
    /// replaces, or the text itself when there are none.
    QByteArray withoutReplacedMembers()
    {
        // Valid or not, the text loses the members cut so far: each was whole and replaced
        // before any fault, and without it the parser fails where and as it would with it.
        scan();
        if (m_cuts.empty())
            return m_text;
        // A member is cut when the one that replaces it is found, after the members inside it.
        std::sort(m_cuts.begin(), m_cuts.end());
        QByteArray kept;
        kept.reserve(m_text.size());
        const char* from = m_begin;
        for (const Cut& cut : m_cuts) {
            if (cut.start < from)
                continue; // a cut inside a cut goes with it
            kept.append(from, int(cut.start - from));
            from = cut.end;
        }
        kept.append(from, int(m_end - from));
        return kept;
    }

private:
    /// A replaced member, from its key to the end of the comma after it.
    struct Cut
    {
        const char* start;
        const char* end;

        bool operator<(const Cut& other) const { return start < other.start; }
    };

    /// How the parser holds a name, which decides what it takes for the same name.
    enum class Spelling : unsigned char {
        /// Without escapes and without NUL: its UTF-8 text, compared byte by byte.
        Text,
        /// Without escapes, with a NUL: its UTF-8 text, compared as a C string of a given length,
        /// so only up to the first NUL ("a\0b" and "a\0c" are one name).
        TextWithNul,
        /// With escapes: UTF-16 code units, compared unit by unit with one another; against a
        /// name without escapes, character by character.
        Units,
        /// As Units, with a surrogate that is not half of a pair: it reads as U+FFFD against a
        /// name without escapes.
        UnitsWithLoneSurrogate,
    };

    /// The key of a member: where it starts and the name it spells.
    struct Key
    {
        const char* start = nullptr;
        /// Without escapes: the text between the quotes. With escapes: the code units in UTF-8,
        /// a pair as the character it makes, a lone surrogate in the three bytes it would take
        /// (one form for each sequence of units).
        std::string_view name;
        /// The characters that a name without escapes must spell to be the same: the name itself,
        /// or its units with every lone surrogate read as U+FFFD.
        std::string_view characters;
        Spelling spelling = Spelling::Text;

        bool escaped() const { return spelling == Spelling::Units || spelling == Spelling::UnitsWithLoneSurrogate; }
    };

    /// Whether the parser takes \a a and \a b for one name (and so keeps only one of them).
    static bool sameName(const Key& a, const Key& b)
    {
        if (!a.escaped() && !b.escaped()) {
            // Compared as C strings of the same length: a NUL ends the comparison.
            return a.name.size() == b.name.size() && std::strncmp(a.name.data(), b.name.data(), a.name.size()) == 0;
        }
        if (a.escaped() && b.escaped())
            return a.name == b.name;
        return a.characters == b.characters;
    }

    /// A member of an object.
    struct Member
    {
        Key key;
        const char* valueEnd;
        bool replaced = false;
    };

    /// Objects with more members than this look names up in a table.
    static constexpr std::size_t LinearSearchLimit = 16;

    /// The deepest nesting of objects and arrays that Qt's parser accepts.
    static constexpr std::size_t MaxDepth = 1024;

    /// A name with a NUL as the parser compares it: its text up to the first NUL, and its length.
    struct Truncated
    {
        std::string_view head;
        std::size_t size;

        bool operator==(const Truncated& other) const { return size == other.size && head == other.head; }
    };

    struct TruncatedHash
    {
        std::size_t operator()(const Truncated& name) const
        {
            return std::hash<std::string_view>()(name.head) ^ (name.size * 0x9e3779b97f4a7c15ULL);
        }
    };

    /// Members of a level by name, each table for one way the parser matches names; an entry
    /// whose member has since been replaced is skipped when found.
    struct Names
    {
        /// Every name but those with a lone surrogate, by characters: two such names of the same
        /// characters are always one name to the parser.
        std::unordered_map<std::string_view, std::size_t> byCharacters;
        /// Names without escapes with a NUL, as the parser compares them with one another.
        std::unordered_map<Truncated, std::size_t, TruncatedHash> withNul;
        /// Names with a lone surrogate, by code units: those of one set of characters differ
        /// from one another ("\ud800" and "\udc00"), but not from the name without escapes
        /// that spells their characters.
        std::unordered_map<std::string_view, std::size_t> loneByUnits;
        std::unordered_multimap<std::string_view, std::size_t> loneByCharacters;
    };

    struct Level
    {
        bool object = false;
        /// Where this level's members start in m_members, which holds those of every open
        /// level, innermost last.
        std::size_t first = 0;
        /// The members still in force by name, once there are many.
        std::unique_ptr<Names> names;
        /// The member whose value this level is, in its parent object.
        Key key;
    };

    static bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    static bool isContinuation(unsigned char c) { return (c & 0xc0) == 0x80; }

    static int hexDigit(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    void skipBlanks()
    {
        while (m_at < m_end && isBlank(*m_at))
            ++m_at;
    }

    /// Moves past one character of UTF-8 that starts with a byte of 0x80 or more; false when the
    /// bytes are not one, as the parser decides it (no overlong form, no surrogate, nothing past
    /// U+10FFFF; non-characters pass).
    bool skipUtf8()
    {
        const auto lead = static_cast<unsigned char>(*m_at);
        int length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xbf;
        if (lead >= 0xc2 && lead <= 0xdf) {
            length = 2;
        } else if (lead >= 0xe0 && lead <= 0xef) {
            length = 3;
            if (lead == 0xe0)
                low = 0xa0;
            else if (lead == 0xed)
                high = 0x9f;
        } else if (lead >= 0xf0 && lead <= 0xf4) {
            length = 4;
            if (lead == 0xf0)
                low = 0x90;
            else if (lead == 0xf4)
                high = 0x8f;
        } else {
            return false;
        }
        if (m_end - m_at < length)
            return false;
        const auto second = static_cast<unsigned char>(m_at[1]);
        if (second < low || second > high)
            return false;
        for (int i = 2; i < length; ++i) {
            if (!isContinuation(static_cast<unsigned char>(m_at[i])))
                return false;
        }
        m_at += length;
        return true;
    }

    /// Appends \a code to \a bytes in UTF-8, a lone surrogate as the three bytes its code unit
    /// would take (QString::toUtf8 makes it a '?', so "\ud800" would equal "?" and "\udc00").
    /// Raw text of a valid document never holds these bytes, which the parser refuses in UTF-8.
    static void appendLossless(std::string& bytes, char32_t code)
    {
        const auto put = [&bytes](char32_t c) { bytes.push_back(char(c)); };
        if (code < 0x80) {
            put(code);
        } else if (code < 0x800) {
            put(0xc0 | (code >> 6));
            put(0x80 | (code & 0x3f));
        } else if (code < 0x10000) {
            put(0xe0 | (code >> 12));
            put(0x80 | ((code >> 6) & 0x3f));
            put(0x80 | (code & 0x3f));
        } else {
            put(0xf0 | (code >> 18));
            put(0x80 | ((code >> 12) & 0x3f));
            put(0x80 | ((code >> 6) & 0x3f));
            put(0x80 | (code & 0x3f));
        }
    }

    /// Moves past the escape sequence at m_at (after its backslash); false when the parser
    /// refuses it. What it stands for goes to \a code. The parser takes an unknown escape as
    /// the byte after the backslash, a byte of 0x80 or more sign-extended (see appendUnits).
    bool skipEscape(char32_t& code)
    {
        if (m_at >= m_end)
            return false;
        const char escaped = *m_at++;
        switch (escaped) {
        case 'b':
            code = 0x8;
            return true;
        case 'f':
            code = 0xc;
            return true;
        case 'n':
            code = 0xa;
            return true;
        case 'r':
            code = 0xd;
            return true;
        case 't':
            code = 0x9;
            return true;
        case 'u':
            if (m_end - m_at < 4)
                return false;
            code = 0;
            for (int i = 0; i < 4; ++i) {
                const int digit = hexDigit(*m_at++);
                if (digit < 0)
                    return false;
                code = (code << 4) | char32_t(digit);
            }
            return true;
        default:
            code = char32_t(int(escaped));
            return true;
        }
    }

    /// Appends what an escape stands for to \a units as the parser makes it into UTF-16 code
    /// units: a value past U+FFFF (only a sign-extended byte here) as the two units its formula
    /// for surrogates gives, which are not a pair. True when a lone surrogate went in.
    static bool appendUnits(std::string& units, char32_t code)
    {
        if (code < 0x10000) {
            appendLossless(units, code);
            return code >= 0xd800 && code <= 0xdfff;
        }
        appendLossless(units, char16_t((code >> 10) + 0xd7c0));
        appendLossless(units, char16_t(code % 0x400 + 0xdc00));
        return true;
    }

    /// \a units with every lone surrogate (the only three bytes from 0xed 0xa0 on) as U+FFFD, as
    /// the parser reads them against a name without escapes.
    static std::string withReplacementCharacters(std::string_view units)
    {
        std::string characters;
        characters.reserve(units.size());
        for (std::size_t i = 0; i < units.size(); ++i) {
            if (static_cast<unsigned char>(units[i]) == 0xed && i + 2 < units.size()
                && static_cast<unsigned char>(units[i + 1]) >= 0xa0) {
                characters += "\xef\xbf\xbd";
                i += 2;
            } else {
                characters += units[i];
            }
        }
        return characters;
    }

    /// Moves past the string whose opening quote is at m_at; false when the parser refuses it.
    /// With \a key, the name it spells goes there (see Key).
    bool skipString(Key* key)
    {
        const char* const start = ++m_at;
        std::string* units = nullptr;
        bool lone = false;
        const char* copied = start; // raw text from here on is not yet in units
        while (true) {
            while (m_at < m_end && static_cast<unsigned char>(*m_at) < 0x80 && *m_at != '"' && *m_at != '\\')
                ++m_at;
            if (m_at >= m_end)
                return false;
            const char c = *m_at;
            if (c == '"')
                break;
            if (c != '\\') {
                if (!skipUtf8())
                    return false;
                continue;
            }
            const char* const escape = m_at++;
            char32_t code = 0;
            if (!skipEscape(code))
                return false;
            if (!key)
                continue;
            if (!units) {
                m_decoded.emplace_back();
                units = &m_decoded.back();
            }
            // Raw text goes in as it is: the UTF-8 of a character past U+FFFF is the form of
            // the pair of units the parser makes of it.
            units->append(copied, std::size_t(escape - copied));
            // A high surrogate followed by an escaped low one is one character.
            if (code >= 0xd800 && code <= 0xdbff && m_end - m_at >= 6 && m_at[0] == '\\' && m_at[1] == 'u') {
                const char* const next = m_at;
                ++m_at;
                char32_t low = 0;
                if (skipEscape(low) && low >= 0xdc00 && low <= 0xdfff)
                    code = 0x10000 + ((code - 0xd800) << 10) + (low - 0xdc00);
                else
                    m_at = next;
            }
            if (code >= 0x10000 && code <= 0x10ffff)
                appendLossless(*units, code);
            else
                lone = appendUnits(*units, code) || lone;
            copied = m_at;
        }
        if (key) {
            if (units) {
                units->append(copied, std::size_t(m_at - copied));
                key->name = *units;
                if (lone) {
                    m_decoded.push_back(withReplacementCharacters(*units));
                    key->characters = m_decoded.back();
                    key->spelling = Spelling::UnitsWithLoneSurrogate;
                } else {
                    key->characters = key->name;
                    key->spelling = Spelling::Units;
                }
            } else {
                key->name = std::string_view(start, std::size_t(m_at - start));
                key->characters = key->name;
                key->spelling = std::memchr(start, 0, key->name.size()) ? Spelling::TextWithNul : Spelling::Text;
            }
        }
        ++m_at;
        return true;
    }

    /// Moves past the number at m_at, taken as far as the parser takes it; false when the
    /// parser refuses it.
    bool skipNumber()
    {
        const char* const start = m_at;
        if (m_at < m_end && *m_at == '-')
            ++m_at;
        const char* const integer = m_at;
        if (m_at < m_end && *m_at == '0') {
            ++m_at;
        } else {
            while (m_at < m_end && isDigit(*m_at))
                ++m_at;
        }
        bool plain = m_at > integer;
        if (m_at < m_end && *m_at == '.') {
            const char* const fraction = ++m_at;
            while (m_at < m_end && isDigit(*m_at))
                ++m_at;
            plain = plain && m_at > fraction;
        }
        int exponentDigits = 0;
        if (m_at < m_end && (*m_at == 'e' || *m_at == 'E')) {
            ++m_at;
            if (m_at < m_end && (*m_at == '-' || *m_at == '+'))
                ++m_at;
            const char* const exponent = m_at;
            while (m_at < m_end && isDigit(*m_at))
                ++m_at;
            exponentDigits = int(m_at - exponent);
            plain = plain && exponentDigits > 0;
        }
        if (m_at >= m_end || m_at == start)
            return false;
        // A short number of the JSON grammar is always within range; anything else is what the
        // parser's conversion makes of it (it takes "1." and ".5", not "1e" or "1e999").
        if (plain && m_at - start <= 32 && exponentDigits <= 2)
            return true;
        bool ok = false;
        QByteArray::fromRawData(start, int(m_at - start)).toDouble(&ok);
        return ok;
    }

    /// Moves past \a word, which starts at m_at; the parser wants a byte after it.
    bool skipWord(std::string_view word)
    {
        if (std::size_t(m_end - m_at) <= word.size() || std::memcmp(m_at, word.data(), word.size()) != 0)
            return false;
        m_at += word.size();
        return true;
    }

    /// \a member is replaced by the one read now: it goes, with the comma after it, which came
    /// since a member follows.
    void replace(Member& member)
    {
        member.replaced = true;
        const char* comma = member.valueEnd;
        while (*comma != ',')
            ++comma;
        m_cuts.push_back({member.key.start, comma + 1});
    }

    /// Replaces the member that \a found names, if it is still in force and the parser takes its
    /// name for \a key.
    template<typename Table>
    void replaceFound(const Table& table, const typename Table::key_type& name, const Key& key)
    {
        const auto found = table.find(name);
        if (found == table.end())
            return;
        Member& member = m_members[found->second];
        if (!member.replaced && sameName(member.key, key))
            replace(member);
    }

    /// The key at m_at has been read in the innermost object: every member before it that the
    /// parser takes for the same name is replaced by this one. The parser's comparison is not an
    /// equivalence ("\ud800" and "\udc00" differ, yet each is U+FFFD's name), so there may be
    /// several.
    void keyRead(const Key& key)
    {
        Level& level = m_levels.back();
        if (m_members.size() == level.first)
            return;
        if (!level.names) {
            for (std::size_t i = level.first; i < m_members.size(); ++i) {
                if (!m_members[i].replaced && sameName(m_members[i].key, key))
                    replace(m_members[i]);
            }
            return;
        }
        Names& names = *level.names;
        replaceFound(names.byCharacters, key.characters, key);
        if (key.spelling == Spelling::TextWithNul)
            replaceFound(names.withNul, truncated(key), key);
        if (key.spelling == Spelling::UnitsWithLoneSurrogate)
            replaceFound(names.loneByUnits, key.name, key);
        if (!key.escaped() && !names.loneByCharacters.empty()) {
            // Every name with a lone surrogate that reads as these characters: none of them is
            // looked up this way again.
            const auto [first, last] = names.loneByCharacters.equal_range(key.name);
            for (auto it = first; it != last; ++it) {
                Member& member = m_members[it->second];
                if (!member.replaced)
                    replace(member);
            }
            names.loneByCharacters.erase(first, last);
        }
    }

    /// A name with a NUL as the parser compares it with others without escapes.
    static Truncated truncated(const Key& key)
    {
        const auto* nul = static_cast<const char*>(std::memchr(key.name.data(), 0, key.name.size()));
        return {std::string_view(key.name.data(), std::size_t(nul - key.name.data()) + 1), key.name.size()};
    }

    /// The member at \a index goes into the tables of \a names.
    void remember(Names& names, std::size_t index)
    {
        const Key& key = m_members[index].key;
        if (key.spelling == Spelling::UnitsWithLoneSurrogate) {
            names.loneByUnits[key.name] = index;
            names.loneByCharacters.emplace(key.characters, index);
            return;
        }
        names.byCharacters[key.characters] = index;
        if (key.spelling == Spelling::TextWithNul)
            names.withNul[truncated(key)] = index;
    }

    /// The member whose value ends at m_at joins its object's members.
    void memberRead(Level& parent, const Key& key)
    {
        m_members.push_back({key, m_at});
        const std::size_t index = m_members.size() - 1;
        if (parent.names) {
            remember(*parent.names, index);
        } else if (index - parent.first >= LinearSearchLimit) {
            parent.names = std::make_unique<Names>();
            for (std::size_t i = parent.first; i <= index; ++i) {
                if (!m_members[i].replaced)
                    remember(*parent.names, i);
            }
        }
    }

    /// Reads the key at m_at and the colon after it, up to the value; false when the parser
    /// refuses them.
    bool readKey(Key& key)
    {
        if (m_at >= m_end || *m_at != '"')
            return false;
        key.start = m_at;
        if (!skipString(&key))
            return false;
        keyRead(key);
        skipBlanks();
        if (m_at >= m_end || *m_at != ':')
            return false;
        ++m_at;
        skipBlanks();
        return true;
    }

    /// Walks the text as the parser does; false where the parser would fail.
    bool scan()
    {
        m_at = m_begin;
        // The parser skips a UTF-8 byte-order mark before a text that goes on after it.
        if (m_end - m_at > 3 && static_cast<unsigned char>(m_at[0]) == 0xef
            && static_cast<unsigned char>(m_at[1]) == 0xbb && static_cast<unsigned char>(m_at[2]) == 0xbf)
            m_at += 3;
        skipBlanks();
        // The parser takes an object or an array, nothing else, at the top.
        if (m_at >= m_end || (*m_at != '{' && *m_at != '['))
            return false;
        Key key; // of the member whose value comes next, in an object
        while (true) {
            // A value starts at m_at.
            if (m_at >= m_end)
                return false;
            const char c = *m_at;
            if (c == '{' || c == '[') {
                // The parser refuses deeper documents.
                if (m_levels.size() >= MaxDepth)
                    return false;
                Level level;
                level.object = c == '{';
                level.first = m_members.size();
                if (!m_levels.empty() && m_levels.back().object)
                    level.key = key;
                m_levels.push_back(std::move(level));
                ++m_at;
                skipBlanks();
                if (m_at < m_end && *m_at == (c == '{' ? '}' : ']')) {
                    // Empty: closed below.
                } else if (c == '{') {
                    if (!readKey(key))
                        return false;
                    continue;
                } else {
                    continue;
                }
            } else {
                if (c == '"') {
                    if (!skipString(nullptr))
                        return false;
                } else if (c == 't') {
                    if (!skipWord("true"))
                        return false;
                } else if (c == 'f') {
                    if (!skipWord("false"))
                        return false;
                } else if (c == 'n') {
                    if (!skipWord("null"))
                        return false;
                } else if (!skipNumber()) {
                    return false;
                }
                if (m_levels.back().object)
                    memberRead(m_levels.back(), key);
                skipBlanks();
            }
            // After a value: closing brackets, then a comma before the next value, or the end.
            while (true) {
                if (m_at >= m_end)
                    return false;
                Level& level = m_levels.back();
                const char next = *m_at++;
                if (next == ',') {
                    skipBlanks();
                    if (level.object && !readKey(key))
                        return false;
                    break;
                }
                if (next != (level.object ? '}' : ']'))
                    return false;
                const Key closed = level.key;
                m_members.resize(level.first);
                m_levels.pop_back();
                if (m_levels.empty()) {
                    skipBlanks();
                    return m_at == m_end;
                }
                if (m_levels.back().object)
                    memberRead(m_levels.back(), closed);
                skipBlanks();
            }
        }
    }

    const QByteArray& m_text;
    const char* const m_begin;
    const char* const m_end;
    const char* m_at = nullptr;
    std::vector<Level> m_levels;
    std::vector<Member> m_members;
    std::vector<Cut> m_cuts;
    /// Names spelt with escapes, decoded; a deque keeps the views on them valid.
    std::deque<std::string> m_decoded;
};

/// \a text without the members that a later member of the same name replaces.
QByteArray withoutReplacedMembers(const QByteArray& text)
{
    return ReplacedMembers(text).withoutReplacedMembers();
}

} // namespace

QJsonObject fromFile(const QString& filename)
{
    QFile file(filename);
    if (!file.open(QIODevice::ReadOnly))
        throwFileError(filename, file.errorString());

    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (document.isNull()) {
        BOOST_THROW_EXCEPTION(exception::json::InvalidJson() << exception::json::File(filename)
                                                             << exception::json::Error(error.errorString()));
    }
    return document.object();
}

void toFile(const QJsonObject& object, const QString& filename)
{
    toFile(object, filename, FileAccess::Default);
}

void toFile(const QJsonObject& object, const QString& filename, FileAccess access)
{
    QSaveFile file(filename);
    if (!file.open(QIODevice::WriteOnly))
        throwFileError(filename, file.errorString());

    // Drops the temporary file, so that the target keeps its old content, and reports why.
    const auto abandon = [&file, &filename]() {
        const QString error = file.errorString();
        file.cancelWriting();
        throwFileError(filename, error);
    };

    // The temporary file would otherwise inherit the permissions of the file it replaces.
    if (access == FileAccess::OwnerOnly && !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        abandon();

    const QByteArray text = toByteArray(object);
    if (file.write(text) != text.size())
        abandon();
    // A short text stays in the device's buffer until commit(), which would rename the file even
    // when writing that buffer out failed: the buffer is written here, where a failure is seen.
    if (!file.flush())
        abandon();
    if (!file.commit())
        throwFileError(filename, file.errorString());
}

QByteArray toByteArray(const QJsonObject& object)
{
    return QJsonDocument(object).toJson();
}

QByteArray toByteArray(const QJsonObject& object, QJsonDocument::JsonFormat format)
{
    return QJsonDocument(object).toJson(format);
}

QJsonObject fromByteArray(const QByteArray& array)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(withoutReplacedMembers(array), &error);
    if (document.isNull())
        BOOST_THROW_EXCEPTION(exception::json::InvalidJson() << exception::json::Error(error.errorString()));
    return document.object();
}

void merge(QJsonObject& to, const QJsonObject& from)
{
    for (auto it = from.constBegin(); it != from.constEnd(); ++it)
        to.insert(it.key(), it.value());
}

} // namespace json
