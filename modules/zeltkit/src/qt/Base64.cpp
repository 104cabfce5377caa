#include <qt/Base64>

#include <array>
#include <cstdint>
#include <cstring>

namespace base64 {

namespace {

constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

/// Two characters for each 12 bits.
const std::array<char, 8192>& pairs()
{
    static const std::array<char, 8192> table = [] {
        std::array<char, 8192> t {};
        for (int i = 0; i < 4096; ++i) {
            t[std::size_t(2 * i)] = alphabet[i >> 6];
            t[std::size_t(2 * i + 1)] = alphabet[i & 63];
        }
        return t;
    }();
    return table;
}

constexpr std::uint32_t invalid = 0x01000000;

/// The value of a character at each of the four places of a group, already shifted; bit 24 marks
/// a character outside the alphabet.
const std::array<std::array<std::uint32_t, 256>, 4>& places()
{
    static const std::array<std::array<std::uint32_t, 256>, 4> tables = [] {
        std::array<std::array<std::uint32_t, 256>, 4> t {};
        for (auto& place : t)
            place.fill(invalid);
        for (std::uint32_t i = 0; i < 64; ++i) {
            const auto c = static_cast<unsigned char>(alphabet[i]);
            t[0][c] = i << 18;
            t[1][c] = i << 12;
            t[2][c] = i << 6;
            t[3][c] = i;
        }
        return t;
    }();
    return tables;
}

} // namespace

void encode(const char* data, std::size_t size, char* out)
{
    const char* pair = pairs().data();
    const auto* in = reinterpret_cast<const unsigned char*>(data);
    std::size_t i = 0;
    for (; i + 2 < size; i += 3) {
        const std::uint32_t v = (std::uint32_t(in[i]) << 16) | (std::uint32_t(in[i + 1]) << 8) | in[i + 2];
        std::memcpy(out, pair + 2 * (v >> 12), 2);
        std::memcpy(out + 2, pair + 2 * (v & 0xFFF), 2);
        out += 4;
    }
    if (i < size) {
        const std::uint32_t v = (std::uint32_t(in[i]) << 16) | (i + 1 < size ? std::uint32_t(in[i + 1]) << 8 : 0);
        *out++ = alphabet[v >> 18];
        *out++ = alphabet[(v >> 12) & 63];
        *out++ = i + 1 < size ? alphabet[(v >> 6) & 63] : '=';
        *out++ = '=';
    }
}

std::ptrdiff_t decode(const char* text, std::size_t size, char* out)
{
    if (size % 4 != 0)
        return -1;
    std::size_t padding = 0;
    while (padding < 2 && padding < size && text[size - padding - 1] == '=')
        ++padding;
    const auto& t = places();
    const auto* in = reinterpret_cast<const unsigned char*>(text);
    auto* o = reinterpret_cast<unsigned char*>(out);
    const std::size_t whole = padding > 0 ? size - 4 : size;
    std::uint32_t errors = 0;
    for (std::size_t i = 0; i < whole; i += 4) {
        const std::uint32_t v = t[0][in[i]] | t[1][in[i + 1]] | t[2][in[i + 2]] | t[3][in[i + 3]];
        errors |= v;
        o[0] = static_cast<unsigned char>(v >> 16);
        o[1] = static_cast<unsigned char>(v >> 8);
        o[2] = static_cast<unsigned char>(v);
        o += 3;
    }
    if (padding > 0) {
        const std::uint32_t v = t[0][in[whole]] | t[1][in[whole + 1]] | (padding == 1 ? t[2][in[whole + 2]] : 0);
        errors |= v;
        *o++ = static_cast<unsigned char>(v >> 16);
        if (padding == 1)
            *o++ = static_cast<unsigned char>(v >> 8);
    }
    if (errors & invalid)
        return -1;
    return o - reinterpret_cast<unsigned char*>(out);
}

} // namespace base64
