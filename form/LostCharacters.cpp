/*
 * Finds which characters of a text or key change when written in a code page and read back. Both
 * functions first compare the whole input with its ANSI form read back, to find where the first
 * loss stands, then judge one character at a time from there. The text walk remembers its verdicts
 * and adds to the caller's totals; the key walk converts each character afresh, records positions
 * and wipes its conversions.
 */
#include "form/LostCharacters.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "cipher/Wipe.h"
#include "codepage/CodePage.h"
#include "codepage/RoundTrip.h"
#include "codepage/Utf16.h"

namespace LostCharacters {
namespace {

// The units of the character that starts at `at`: two for a surrogate pair.
std::size_t UnitsAt(std::u16string_view text, std::size_t at) {
    return CodePage::CharacterAt(text, at) > 0xFFFF ? 2 : 1;
}

// Whether each character comes back, worked out once per character: a big text repeats few, and
// one lookup per character keeps a text of millions of them quick.
class Verdicts {
public:
    explicit Verdicts(unsigned codePage) : codePage_(codePage), plane0_(0x10000, Unknown) {}
    bool Holds(char32_t character, std::u16string_view units) {
        if (character < 0x80) return true;  // ASCII: alike in every code page
        std::uint8_t& verdict = character <= 0xFFFF ? plane0_[character] : others_[character];
        if (verdict == Unknown) verdict = CodePage::Holds(units, codePage_) ? ComesBack : Lost;
        return verdict == ComesBack;
    }

private:
    // Unknown must stay the zero value: a new entry in others_ starts at zero and has to count as
    // not yet judged.
    enum : std::uint8_t { Unknown, ComesBack, Lost };
    unsigned codePage_;
    std::vector<std::uint8_t> plane0_;         // the characters up to U+FFFF
    std::map<char32_t, std::uint8_t> others_;  // beyond
};

}  // namespace

void InText(std::u16string_view text, std::string_view ansi, unsigned codePage,
            FormMessages::TextLosses& losses) {
    // Without a NUL this is npos, so min keeps the first loss, and an ASCII text without NUL skips
    // the loop.
    std::size_t at = text.find(u'\0');
    if (!CodePage::IsAscii(text))
        at = std::min(at, CodePage::FirstLost(text, CodePage::FromAnsi(ansi, codePage)));
    Verdicts verdicts(codePage);
    for (std::size_t units = 1; at < text.size(); at += units) {
        units = UnitsAt(text, at);
        const char32_t character = CodePage::CharacterAt(text, at);
        const bool nul = character == 0;
        // NUL is tested first because Holds answers true for it, as for all ASCII.
        if (!nul && verdicts.Holds(character, text.substr(at, units))) continue;
        ++losses.count;
        losses.nul = losses.nul || nul;
        losses.unwritable = losses.unwritable || !nul;
        // A repeat is counted but not listed again: "a\0b\0" adds 2 to count and one entry to
        // first.
        if (std::ranges::find(losses.first, character) != losses.first.end()) continue;
        if (losses.first.size() < FormMessages::ListedAtMost)
            losses.first.push_back(character);
        else
            losses.moreKinds = true;
    }
}

FormMessages::KeyLosses InKey(std::u16string_view key, std::string_view ansiKey, unsigned codePage) {
    FormMessages::KeyLosses losses;
    losses.keyLength = CodePage::CharacterCount(key);
    std::u16string back = CodePage::FromAnsi(ansiKey, codePage);
    std::size_t at = CodePage::FirstLost(key, back);
    // Wiped before the early return, so that both ways out leave no copy here.
    Wipe::String(back);
    if (at == key.npos) return losses;
    std::size_t position = 1 + CodePage::CharacterCount(key.substr(0, at));
    // A surrogate pair moves at by two but position by one.
    for (std::size_t units = 1; at < key.size(); at += units, ++position) {
        units = UnitsAt(key, at);
        std::string written = CodePage::ToAnsi(key.substr(at, units), codePage);
        std::u16string read = CodePage::FromAnsi(written, codePage);
        const bool holds = read == key.substr(at, units);
        const bool questionMarksOnly = std::ranges::all_of(written, [](char byte) { return byte == '?'; });
        const std::size_t questionMarks = questionMarksOnly ? written.size() : 0;
        Wipe::String(written);
        Wipe::String(read);
        if (holds) continue;
        // The count goes on rising once the list is full.
        if (++losses.count <= FormMessages::ListedAtMost) losses.first.push_back({position, questionMarks});
    }
    return losses;
}

}  // namespace LostCharacters
