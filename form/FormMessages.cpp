/*
 * Builds the window's messages by picking a text in the asked language from one constant table and
 * filling its numbered places with values. A message function turns its numbers and characters
 * into strings, joins lists where it has several items, and hands them to the filler in the order
 * of the text's %1, %2 and so on. Longer messages are made from the inside out: short phrases are
 * filled first and then become values of the outer text. Nothing is kept between calls; the table
 * is read-only and results are returned as strings of their own.
 */
#include "form/FormMessages.h"

#include <array>
#include <cstdio>
#include <initializer_list>
#include <string_view>

#include "codepage/Utf16.h"

namespace FormMessages {
namespace {

// The values double as indexes into Rows, so a new text needs its name here and its row at the
// same place there. The enum is unscoped so that a value can index the array without a cast.
enum Text {
    KeyRefusedText,
    // This and Decrypted are no messages of their own: they fill %1 of KeyRefusedText, after "Not"
    // or 未.
    Encrypted,
    Decrypted,
    OneKeyCharacter,
    KeyCharacters,
    QuestionMarksFor,
    SimilarCharacterFor,
    FixSeparator,
    TextLostText,
    OneCharacter,
    Characters,
    Unwritable,
    CutAtNul,
    NotHexText,
    WrongKeyText,
    NotWholeBlocksText,
    ListSeparator,
    More,
    OutOfMemoryText,
    UnknownErrorText,
    PastedLineSeparatorsText,
    KeyNulRefusedText,
    EncryptingText,
    DecryptingText,
    CancelText,
    PastingText,
    CopyingText,
    CuttingText,
    // Must stay last: it has no row, and its value is the number of rows that RowsInOrder expects.
    TextCount,  // how many texts there are
};

// One text in both languages. The number of a place, not its position, ties it to a value, so a
// translation may reorder them: WrongKeyText has %1 before %2 in English and %2 before %1 in
// Chinese. `text` serves only the order check.
struct Row {
    Text text;
    std::u16string_view english;
    std::u16string_view chinese;
};

// %1, %2, ... stand for what each message fills in.
// clang-format off
constexpr std::array Rows{
    Row{KeyRefusedText,
        u"Not %1: the key's %2 (of %3) can't be written in code page %4 and read back the same, "
        u"and keys that differ only there would all be one key. Please type another key.\n\n"
        u"To decrypt a text that an earlier version encrypted with such a key, type %5.",
        u"未%1：密钥的%2（共 %3 个字符）无法用代码页 %4 写出并原样读回，只在这些位置不同的密钥都会成为同一个密钥。"
        u"请换一个密钥。\n\n要解密旧版本用这种密钥加密的文本，请在密钥中%5。"},
    Row{Encrypted,           u"encrypted",                  u"加密"},
    Row{Decrypted,           u"decrypted",                  u"解密"},
    Row{OneKeyCharacter,     u"character %1",               u"第 %1 个字符"},
    Row{KeyCharacters,       u"characters %1",              u"第 %1 个字符"},
    Row{QuestionMarksFor,    u"%2 for character %1",        u"第 %1 个字符输入 %2"},
    Row{SimilarCharacterFor, u"the code page's similar character for character %1",
                             u"第 %1 个字符输入代码页的相近字符"},
    Row{FixSeparator,        u", ",                         u"，"},
    Row{TextLostText,
        u"Encrypted, but %1 of the text won't come back when it is decrypted: %2.",
        u"已加密，但文本中有 %1 个字符解密后无法还原：%2。"},
    Row{OneCharacter,        u"1 character",                u"1"},
    Row{Characters,          u"%1 characters",              u"%1"},
    Row{Unwritable,
        u" Code page %1 lacks such characters: decryption gives ? or a similar character in their place.",
        u"代码页 %1 没有这样的字符：解密后会变成 ? 或相近的字符。"},
    Row{CutAtNul,            u" Decryption cuts the text at its first NUL.", u"解密会在第一个 NUL 字符处截断文本。"},
    Row{NotHexText,
        u"Not decrypted: %1 at offset %2 (line %3, column %4) is not a hex digit. Blanks and line breaks "
        u"are skipped; nothing else may stand in the hex.",
        u"未解密：第 %3 行第 %4 列（偏移 %2）的 %1 不是十六进制数字。空格和换行会被跳过，十六进制文本中不能有其他字符。"},
    Row{WrongKeyText,
        u"The text ends at a zero byte after %1 of %2 bytes \u2014 wrong key? Only the text before it is shown.",
        u"解密出的 %2 个字节在第 %1 个字节之后遇到零字节\u2014\u2014密钥错误？只显示了零字节之前的文本。"},
    Row{NotWholeBlocksText,
        u"%1 hex digits: not whole 8-byte blocks \u2014 was the hex cut? Its last block was filled up with zero "
        u"bytes.",
        u"%1 个十六进制数字，不是完整的 8 字节块\u2014\u2014十六进制文本被截断了吗？最后一块已用零字节补齐。"},
    Row{ListSeparator,       u", ",                         u"、"},
    Row{More,                u", \u2026",                   u"等"},
    Row{OutOfMemoryText,     u"Out of memory",              u"内存不足"},
    Row{UnknownErrorText,    u"Unknown error",              u"未知错误"},
    Row{PastedLineSeparatorsText,
        u"The pasted text's %1 (%2 in all) became line breaks: a text box can't hold these characters.",
        u"粘贴的文本中的 %1（共 %2 个）已变为换行：文本框无法保存这些字符。"},
    Row{KeyNulRefusedText,
        u"A key can't hold a NUL character (U+0000): the key box keeps its key.",
        u"密钥不能含有 NUL 字符（U+0000）：密钥框保留原来的密钥。"},
    Row{EncryptingText,      u"Encrypting\u2026",           u"正在加密\u2026"},
    Row{DecryptingText,      u"Decrypting\u2026",           u"正在解密\u2026"},
    Row{CancelText,          u"Cancel",                     u"取消"},
    Row{PastingText,         u"Pasting\u2026",              u"正在粘贴\u2026"},
    Row{CopyingText,         u"Copying\u2026",              u"正在复制\u2026"},
    Row{CuttingText,         u"Cutting\u2026",              u"正在剪切\u2026"},
};
// clang-format on

constexpr bool RowsInOrder() {
    // The array takes its size from its rows, so neither a forgotten row nor a swapped pair would
    // stop the build by itself. This loop finds a row out of place; the size comparison after it
    // finds rows left off the end.
    for (std::size_t i = 0; i < Rows.size(); ++i)
        if (Rows[i].text != static_cast<Text>(i)) return false;
    return Rows.size() == TextCount;
}
static_assert(RowsInOrder(), "one row per text, in the order of Text");

// Indexes the table directly, which is right only because of the order check above. The view
// points into string literals, so it stays valid for the whole run.
std::u16string_view Of(Text text, Language language) {
    return language == Language::Chinese ? Rows[text].chinese : Rows[text].english;
}

// The text with %1, %2, ... replaced by the values in order.
std::u16string Fill(std::u16string_view text, std::initializer_list<std::u16string> values) {
    // One pass from left to right. A filled-in value is not scanned again, so a percent sign
    // inside it stays: Shown gives '%' (U+0025) for that character, and NotHex can pass it on
    // unharmed.
    std::u16string filled;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::size_t value = i + 1 < text.size() ? std::size_t(text[i + 1] - u'1') : values.size();
        if (text[i] == u'%' && value < values.size()) {
            filled += values.begin()[value];
            // Steps over the digit; the loop's own increment steps over the percent sign.
            ++i;
        } else {
            filled += text[i];
        }
    }
    return filled;
}

// The digits are ASCII, so widening them one by one gives correct UTF-16.
std::u16string Number(std::size_t number) {
    const std::string digits = std::to_string(number);
    return {digits.begin(), digits.end()};
}

// The items joined by the language's separator.
std::u16string List(Language language, std::span<const std::u16string> items,
                    Text separator = ListSeparator) {
    std::u16string list;
    // The separator goes before an item once the list holds something, so 2, 5 and 9 give "2, 5,
    // 9" in English, and no items give an empty string.
    for (const std::u16string& item : items)
        list += (list.empty() ? u"" : std::u16string(Of(separator, language))) + item;
    return list;
}

}  // namespace

std::u16string Shown(char32_t character) {
    // Room enough for any 32-bit value: "U+", at most eight digits and the ending zero take 11
    // bytes. At least four digits are written, so 0x5E9 becomes U+05E9.
    char number[16];
    std::snprintf(number, sizeof number, "U+%04X", static_cast<unsigned>(character));
    std::u16string name(number, number + std::char_traits<char>::length(number));
    // Tested before the ranges below, which include 0 and would give the number without the name.
    if (character == 0) return u"NUL (" + name + u")";
    // Controls and blanks would leave nothing visible between the quotes, and a lone surrogate is
    // not valid UTF-16 text.
    const bool showsNothing =
        character < 0x21 || (character >= 0x7F && character <= 0xA0) ||
        (character >= 0xD800 && character <= 0xDFFF) || (character >= 0x2000 && character <= 0x200F) ||
        (character >= 0x2028 && character <= 0x202F) || character == 0x3000 || character == 0xFEFF;
    if (showsNothing) return name;
    std::u16string shown = u"'";
    // Beyond U+FFFF a character takes two UTF-16 units: U+1F600 is appended as D83D DE00. A plain
    // cast would cut off its upper bits.
    if (character >= 0x10000)
        shown += {CodePage::HighSurrogateOf(character), CodePage::LowSurrogateOf(character)};
    else
        shown += static_cast<char16_t>(character);
    return shown + u"' (" + name + u")";
}

std::u16string KeyRefused(Language language, Command command, const KeyLosses& losses, unsigned codePage) {
    std::vector<std::u16string> places, fixes;
    for (const LostKeyCharacter& character : losses.first) {
        places.push_back(Number(character.position));
        fixes.push_back(
            character.questionMarks > 0
                ? Fill(Of(QuestionMarksFor, language),
                       {Number(character.position), std::u16string(character.questionMarks, u'?')})
                : Fill(Of(SimilarCharacterFor, language), {Number(character.position)}));
    }
    std::u16string placeList = List(language, places);
    std::u16string fixList = List(language, fixes, FixSeparator);
    // `first` is capped while `count` is not: with 7 losses and 5 listed, both lists end in the
    // mark for more.
    if (losses.count > losses.first.size()) {
        placeList += Of(More, language);
        fixList += Of(More, language);
    }
    // Singular or plural follows the full count, not the number of places listed.
    return Fill(Of(KeyRefusedText, language),
                {std::u16string(Of(command == Command::Encrypt ? Encrypted : Decrypted, language)),
                 Fill(Of(losses.count == 1 ? OneKeyCharacter : KeyCharacters, language), {placeList}),
                 Number(losses.keyLength), Number(codePage), fixList});
}

std::u16string TextLost(Language language, const TextLosses& losses, unsigned codePage) {
    std::vector<std::u16string> names;
    for (const char32_t character : losses.first) names.push_back(Shown(character));
    std::u16string nameList = List(language, names);
    // Decided by moreKinds and not by comparing sizes, because `count` counts repeats: one
    // character lost nine times gives a count of 9, one name and nothing more to list.
    if (losses.moreKinds) nameList += Of(More, language);
    // The singular texts have no %1, so the number passed for them goes unused.
    const Text count = losses.count == 1 ? OneCharacter : Characters;
    std::u16string message =
        Fill(Of(TextLostText, language), {Fill(Of(count, language), {Number(losses.count)}), nameList});
    // The two additions are whole sentences and can both appear. The English ones bring their own
    // leading blank, which Chinese doesn't need, so none is added here.
    if (losses.unwritable) message += Fill(Of(Unwritable, language), {Number(codePage)});
    if (losses.nul) message += Of(CutAtNul, language);
    return message;
}

std::u16string NotHex(Language language, char32_t character, std::size_t offset, std::size_t line,
                      std::size_t column) {
    return Fill(Of(NotHexText, language), {Shown(character), Number(offset), Number(line), Number(column)});
}

std::u16string WrongKey(Language language, std::size_t before, std::size_t total) {
    return Fill(Of(WrongKeyText, language), {Number(before), Number(total)});
}

std::u16string NotWholeBlocks(Language language, std::size_t digits) {
    return Fill(Of(NotWholeBlocksText, language), {Number(digits)});
}

std::u16string OutOfMemory(Language language) { return std::u16string(Of(OutOfMemoryText, language)); }

std::u16string UnknownError(Language language) { return std::u16string(Of(UnknownErrorText, language)); }

std::u16string PastedLineSeparators(Language language, std::u16string_view names, std::size_t count) {
    return Fill(Of(PastedLineSeparatorsText, language), {std::u16string(names), Number(count)});
}

std::u16string KeyNulRefused(Language language) { return std::u16string(Of(KeyNulRefusedText, language)); }

std::u16string Working(Language language, Command command) {
    return std::u16string(Of(command == Command::Encrypt ? EncryptingText : DecryptingText, language));
}

std::u16string Cancel(Language language) { return std::u16string(Of(CancelText, language)); }

std::u16string Pasting(Language language) { return std::u16string(Of(PastingText, language)); }

std::u16string Copying(Language language) { return std::u16string(Of(CopyingText, language)); }

std::u16string Cutting(Language language) { return std::u16string(Of(CuttingText, language)); }

}  // namespace FormMessages
