/*
 * Resolves a --code-page value by lowercasing it, trying it as a plain or "cp"-prefixed number,
 * then walking one table that settles both numbers and aliases. A number counts only if the table
 * has it, so an unlisted code page gives nothing, just as an unknown name does.
 */
#include "CodePageNames.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "CodePage.h"

namespace QuorvelCli {
namespace {

// Each code page with the names it goes by besides its number; "CPnnnn" is accepted for every one.
struct NamedCodePage {
    unsigned number;
    std::string_view names;  // separated by blanks
};
constexpr NamedCodePage CodePages[] = {
    {874, "windows-874"},
    {932, "windows-31j shift_jis sjis ms932"},
    {936, "windows-936 gbk gb2312 ms936"},
    {949, "windows-949 uhc euc-kr ms949"},
    {950, "windows-950 big5 ms950"},
    {1250, "windows-1250"},
    {1251, "windows-1251"},
    {1252, "windows-1252"},
    {1253, "windows-1253"},
    {1254, "windows-1254"},
    {1255, "windows-1255"},
    {1256, "windows-1256"},
    {1257, "windows-1257"},
    {1258, "windows-1258"},
    {CodePage::Utf8, "utf-8 utf8"},
};

// Changes ASCII letters only, whatever the locale; the aliases in the table must therefore be
// lowercase to match.
std::string Lowercase(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

// The whole text must be digits: from_chars takes no leading blank or plus sign, and trailing
// characters, overflow or empty text give nothing. Leading zeros pass, so "0936" is 936.
std::optional<unsigned> Number(std::string_view digits) {
    unsigned number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return number;
}

}  // namespace

std::optional<unsigned> CodePageByName(std::string_view nameOrNumber) {
    const std::string name = Lowercase(nameOrNumber);
    std::optional<unsigned> number = Number(name);
    // "cp936" leaves "936" to parse; "cp" alone leaves empty text and so no number.
    if (!number && name.starts_with("cp")) number = Number(std::string_view(name).substr(2));
    for (const NamedCodePage& codePage : CodePages) {
        if (number == codePage.number) return codePage.number;
        // Takes one alias per turn. In "windows-936 gbk ..." the blank is at 11, so 12 characters
        // are dropped. For the last alias find returns npos, and both min calls cap at the size,
        // which empties the view and ends the loop.
        for (std::string_view aliases = codePage.names; !aliases.empty();) {
            const std::size_t blank = std::min(aliases.find(' '), aliases.size());
            if (name == aliases.substr(0, blank)) return codePage.number;
            aliases.remove_prefix(std::min(blank + 1, aliases.size()));
        }
    }
    return std::nullopt;
}

}  // namespace QuorvelCli
