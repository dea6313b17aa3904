// Characters that each code page holds, and random text made of them, for tests that convert text
// piece by piece.
#pragma once

#include <cstdint>
#include <random>
#include <string>

namespace Alphabets {

constexpr std::uint64_t Seed = 20130119;

struct Alphabet {
    unsigned codePage;
    std::u16string letters;
};
// Besides these, texts hold ASCII and line breaks; the 1255 and 1258 letters include combining
// accents, which follow a letter as characters of their own.
inline const Alphabet All[] = {
    {936, u"中文加密解密器字符串測"},
    {950, u"中文繁體加密解密"},
    {932, u"日本語かなカナｱｲｳｴｵﾞ漢字"},  // half-width katakana are single bytes A1-DF
    {949, u"한국어암호해독"},
    {1255, u"שלוםעברית\u05B0\u05B4\u05BC"},  // letters and points
    {1258, u"Tiếng Việt ạảấầẩẫậ\u0300\u0301"},
    {65001, u"中文é😀ß"},
    {1252, u"éàüß€"},
};

inline std::size_t Below(std::mt19937_64& random, std::size_t n) {
    return static_cast<std::size_t>(random() % n);
}

// `length` characters from `letters`, and with `withAscii` about a third of them ASCII or line breaks.
inline std::u16string RandomText(std::mt19937_64& random, const std::u16string& letters, std::size_t length,
                                 bool withAscii) {
    static const std::u16string ascii = u"abc XYZ019\r\n\r\n";
    std::u16string text;
    for (std::size_t i = 0; i < length; ++i) {
        const bool takeAscii = withAscii && Below(random, 3) == 0;
        text += takeAscii ? ascii[Below(random, ascii.size())] : letters[Below(random, letters.size())];
    }
    return text;
}

inline std::string RandomBytes(std::mt19937_64& random, std::size_t length) {
    std::string bytes(length, '\0');
    for (char& byte : bytes) byte = static_cast<char>(random());
    return bytes;
}

}  // namespace Alphabets
