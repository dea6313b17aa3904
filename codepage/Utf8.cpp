#include "codepage/Utf8.h"

#include "codepage/Utf16.h"

namespace WindowsUtf8 {
namespace {

using CodePage::CharacterAt;
using CodePage::HighSurrogateOf;
using CodePage::IsSurrogate;
using CodePage::LowSurrogateOf;

constexpr char16_t Replacement = u'\uFFFD';

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// How many continuation bytes a lead byte announces; 0 for a byte that starts no sequence (an ASCII
// byte, a continuation byte, C0 and C1 which could only start overlong forms, F5-FF beyond U+10FFFF).
int ContinuationsAfter(unsigned char lead) {
    if (lead < 0xC2) return 0;
    if (lead < 0xE0) return 1;
    if (lead < 0xF0) return 2;
    if (lead < 0xF5) return 3;
    return 0;
}

// Whether the second byte leaves the sequence valid: neither overlong, nor a surrogate, nor beyond U+10FFFF.
bool SecondByteFits(unsigned char lead, unsigned char second) {
    switch (lead) {
        case 0xE0:
            return second >= 0xA0;
        case 0xED:
            return second <= 0x9F;
        case 0xF0:
            return second >= 0x90;
        case 0xF4:
            return second <= 0x8F;
        default:
            return true;
    }
}

}  // namespace

std::string FromUtf16(std::u16string_view text) {
    std::string bytes(3 * text.size(), '\0');  // three bytes per unit at most; a pair takes four for two
    std::size_t used = 0;
    const auto put = [&](unsigned value) { bytes[used++] = static_cast<char>(value); };
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = CharacterAt(text, i);
        if (c > 0xFFFF)
            ++i;  // a surrogate pair
        else if (IsSurrogate(text[i]))
            c = Replacement;
        if (c < 0x80) {
            put(c);
        } else if (c < 0x800) {
            put(0xC0 | c >> 6), put(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            put(0xE0 | c >> 12), put(0x80 | (c >> 6 & 0x3F)), put(0x80 | (c & 0x3F));
        } else {
            put(0xF0 | c >> 18), put(0x80 | (c >> 12 & 0x3F)), put(0x80 | (c >> 6 & 0x3F)),
                put(0x80 | (c & 0x3F));
        }
    }
    bytes.resize(used);
    return bytes;
}

std::u16string ToUtf16(std::string_view bytes) {
    std::u16string text(bytes.size(), u'\0');  // one unit per byte at most; four bytes give two
    std::size_t used = 0;
    const auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    for (std::size_t i = 0; i < bytes.size();) {
        const unsigned char lead = byteAt(i++);
        if (lead < 0x80) {
            text[used++] = lead;
            continue;
        }
        const int continuations = ContinuationsAfter(lead);
        char32_t c = lead & (0x3F >> continuations);
        bool valid = continuations > 0;
        for (int k = 0; valid && k < continuations; ++k) {
            if (i == bytes.size() || !IsContinuation(byteAt(i))) {
                valid = false;  // that byte starts afresh
                break;
            }
            c = c << 6 | (byteAt(i++) & 0x3F);
            if (k == 0 && !SecondByteFits(lead, byteAt(i - 1))) valid = false;
        }
        if (!valid) {
            text[used++] = Replacement;
        } else if (c < 0x10000) {
            text[used++] = static_cast<char16_t>(c);
        } else {
            text[used++] = HighSurrogateOf(c);
            text[used++] = LowSurrogateOf(c);
        }
    }
    text.resize(used);
    return text;
}

}  // namespace WindowsUtf8
