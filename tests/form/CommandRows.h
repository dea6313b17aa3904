// The texts that the form's commands are tried on piece by piece (both the whole-view commands in
// pieces and the streamed ones): pieces of every small size end inside their double-byte
// characters, surrogate pairs and CR LF.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "form/FormCommands.h"
#include "form/FormTexts.h"

namespace CommandRows {

using namespace std::string_literals;

struct Row {
    const char* name;
    std::u16string text;  // what encrypt reads; decrypt reads its hex, or `hex` when given
    std::u16string key;
    unsigned codePage;
    std::u16string hex = {};  // decrypt reads this instead, when not empty
};

// Piece sizes: every piece's end falls somewhere inside a character of two units or bytes.
constexpr std::size_t PieceSizes[] = {1, 2, 3, 5, 7, 16, 33};

inline void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

inline std::u16string Wide(const std::string& ascii) { return {ascii.begin(), ascii.end()}; }

// `count` lines of Chinese, ASCII and a surrogate pair.
inline std::u16string Lines(int count) {
    std::u16string text;
    for (int i = 0; i < count; ++i) text += u"中文 line 😀\r\n";
    return text;
}

// The hex of a text of many blocks, then `after`.
inline std::u16string HexOfManyBlocksThen(std::u16string_view after) {
    return Wide(FormCommands::Encrypt(Lines(200), u"k", 936).text) + std::u16string(after);
}

// Built on first use, after the code pages' tables.
inline const std::vector<Row>& Rows() {
    // clang-format off
    static const std::vector<Row> rows = {
        {"Empty", u"", u"key", 936},
        {"ContentPrompt", FormTexts::ContentPrompt, u"", 936},
        {"Chinese936", u"中文加密\r\n第二行，字符串。", u"密钥", 936},
        {"Traditional950", u"中文繁體加密解密abc", u"k", 950},
        {"Japanese932", u"日本語ｱｲｳｴｵ漢字かな", u"鍵", 932},
        {"Korean949", u"한국어 암호 해독", u"k", 949},
        {"SurrogatePairsLost936", u"a😀b😀😀c𠀀", u"k", 936},
        {"SurrogatePairsUtf8", u"a😀b😀😀c𠀀é", u"k", 65001},
        {"LoneSurrogatesUtf8", u"\xD83D" u"a\xDE00\xD83D\xD83D😀b\xD83D"s, u"k", 65001},
        {"CrLfAtEveryPlace", u"a\r\nb\r\n\r\nc\rd\ne\r\n", u"k", 1252},
        {"DoubleByteAcrossBlocks", u"abcdefg中文字hijklm文", u"k", 936},
        {"NulAndUnwritable1252", u"ab\0cd中"s, u"k", 1252},
        {"NulEndingABlock", u"abcdefg\0hijklmnopq"s, u"k", 936},  // decrypts as under a wrong key
        {"KeyRefused", u"text", u"😀", 936},
        {"UnreadableHex", u"", u"k", 936, u"0123 4567\r\n89AB\r\nxyz"},
        {"UnreadableHexAfterPair", u"", u"k", 936, u"0123😀"},
        {"UnreadableHexEndingInAHighSurrogate", u"", u"k", 936, u"0123\xD83D"s},
        {"UnreadableHexAfterManyBlocks", u"", u"k", 936, HexOfManyBlocksThen(u"\r\n00 1Z")},
        {"OddDigits", u"", u"key", 936, u"9310F6AE19A94A5DA83E9538"},
        {"WrongKey", u"", u"key", 936, u"CD13A0FD423FB000FC962FFF40BDF235"},
        {"ZeroInThePartlyGivenBlock", u"", u"key", 936, u"6B9A734CE1B70571" u"10"},  // "abcdefgh", then noise
        {"WrongKeyAndOddDigits", u"", u"key", 936, u"CD13A0FD423FB000FC962FFF40BDF23"},
        {"HexWithBlanksAndCase", u"", u"key", 936, u"9310f6ae 19a94a5d\r\na83e9538 6bb9bbbf"},
    };
    // clang-format on
    return rows;
}

// The hex that decrypt reads in a row.
inline std::u16string HexOf(const Row& row) {
    return row.hex.empty() ? Wide(FormCommands::Encrypt(row.text, row.key, row.codePage).text) : row.hex;
}

}  // namespace CommandRows
