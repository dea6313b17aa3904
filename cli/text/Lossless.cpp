/*
 * Decides whether text or a key survives the code page by converting the ANSI bytes back to UTF-16
 * and comparing. LosslessCheck throws at the first loss and keeps a running line and column, so
 * its pieces must come in order, each checked once. LossTally refuses nothing and counts instead.
 * Both treat a NUL as a fault of its own kind, while CheckKey lets it through.
 */
#include "Lossless.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "cipher/Wipe.h"
#include "codepage/CodePage.h"
#include "codepage/CodePageTable.h"
#include "codepage/RoundTrip.h"
#include "codepage/Utf16.h"

namespace QuorvelCli {
namespace {

using CodePage::CharacterAt;
using CodePage::HighSurrogateOf;
using CodePage::LowSurrogateOf;

// "code page 936 or 950 has it" for the pages (UTF-8 aside) that hold the character.
std::string PagesThatHold(char32_t character) {
    // Holds() takes UTF-16, so a character from 0x10000 up goes in as a surrogate pair.
    std::u16string text;
    if (character >= 0x10000)
        text = {HighSurrogateOf(character), LowSurrogateOf(character)};
    else
        text = {static_cast<char16_t>(character)};
    std::vector<std::string> pages;
    // Unicode pages stay out because the message that takes this list already names 65001.
    for (const CodePage::PageFacts& page : CodePage::AllPages())
        if (CodePage::KindOf(page) != CodePage::Kind::Unicode && CodePage::Holds(text, page.number))
            pages.push_back(std::to_string(page.number));
    if (pages.empty()) return "";
    std::string list = pages[0];
    // Only the last page is joined by "or": three pages read "A, B or C".
    for (std::size_t i = 1; i < pages.size(); ++i) list += (i + 1 == pages.size() ? " or " : ", ") + pages[i];
    return " (code page " + list + (pages.size() == 1 ? " has it)" : " have it)");
}

}  // namespace

std::string CodePointName(char32_t character) {
    // "U+", at most eight hex digits and the closing zero make 11 bytes.
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(character));
    return code;
}

void LosslessCheck::Check(std::u16string_view text, std::string_view ansi) {
    const std::u16string back = CodePage::FromAnsi(ansi, codePage_);
    // Both searches give npos when they find nothing, and npos is the largest value, so the
    // minimum is the earlier fault, or npos when there is none.
    const std::size_t lost = std::min(CodePage::FirstLost(text, back), text.find(u'\0'));
    if (lost == text.npos) return Advance(text);
    // Moves the position to just before the fault, since Refuse names the place of the next
    // character.
    Advance(text.substr(0, lost));
    Refuse(CharacterAt(text, lost));
}

void LosslessCheck::CheckAscii(std::string_view text) {
    const std::size_t nul = text.find('\0');
    if (nul == text.npos) return Advance(text);
    Advance(text.substr(0, nul));
    Refuse(0);
}

template <typename Unit>
void LosslessCheck::Advance(std::basic_string_view<Unit> text) {
    const std::size_t lastBreak = text.rfind(Unit{'\n'});
    if (lastBreak != text.npos) {
        line_ += static_cast<std::uint64_t>(std::count(text.begin(), text.end(), Unit{'\n'}));
        column_ = 0;
        text.remove_prefix(lastBreak + 1);
    }
    // Bytes come only from CheckAscii, where each is one character; in UTF-16 a surrogate pair
    // must count once.
    if constexpr (sizeof(Unit) == 1) {
        column_ += text.size();
    } else {
        column_ += CodePage::CharacterCount(text);
    }
}

std::string LosslessCheck::NextPosition() const {
    return "line " + std::to_string(line_) + ", column " + std::to_string(column_ + 1);
}

void LosslessCheck::Refuse(char32_t character) const {
    const std::string where = NextPosition() + ": ";
    if (character == 0)
        throw LossRefused(where +
                          "a NUL character (U+0000); decryption would cut the text there "
                          "(--lossy encrypts it all the same)");
    // The character goes along so that a catcher can add a hint for it; the NUL case above leaves
    // Character() at 0.
    throw LossRefused(where + CodePointName(character) + " can't be written in code page " +
                          std::to_string(codePage_) +
                          " so that it reads back the same; use --code-page 65001" +
                          PagesThatHold(character) + ", or --lossy for the window's bytes",
                      character);
}

void LossTally::Add(std::u16string_view text, std::string_view ansi) {
    nuls_ += static_cast<std::uint64_t>(std::count(text.begin(), text.end(), u'\0'));
    if (CodePage::FromAnsi(ansi, codePage_) == text) return;
    // Character by character only where something was lost.
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = CharacterAt(text, at) > 0xFFFF ? 2 : 1;
        // NULs are already in nuls_ and would otherwise be counted twice.
        if (text[at] != u'\0') {
            // Each occurrence adds to lost_, but Holds() is asked only once for a character,
            // however often it recurs.
            const auto [known, added] = held_.try_emplace(CharacterAt(text, at));
            if (added) known->second = CodePage::Holds(text.substr(at, length), codePage_);
            if (!known->second) ++lost_;
        }
        at += length;
    }
}

void LossTally::AddAscii(std::string_view text) {
    nuls_ += static_cast<std::uint64_t>(std::count(text.begin(), text.end(), '\0'));
}

std::vector<std::string> LossTally::Warnings() const {
    std::vector<std::string> warnings;
    if (lost_ > 0)
        warnings.push_back(std::to_string(lost_) + (lost_ == 1 ? " character" : " characters") +
                           " that code page " + std::to_string(codePage_) +
                           " can't write so that they read back the same were encrypted as the window "
                           "writes them ('?' or a similar character)");
    if (nuls_ > 0)
        warnings.push_back(std::to_string(nuls_) +
                           (nuls_ == 1 ? " NUL character was" : " NUL characters were") +
                           " encrypted; decryption cuts the text at the first");
    return warnings;
}

std::vector<std::string> ZeroByteWarnings(std::uint64_t zeroBytes) {
    if (zeroBytes == 0) return {};
    return {std::to_string(zeroBytes) + (zeroBytes == 1 ? " zero byte was" : " zero bytes were") +
            " encrypted; decryption cuts the text at the first"};
}

void CheckKey(std::u16string_view key, std::string_view ansi, unsigned codePage) {
    std::u16string back = CodePage::FromAnsi(ansi, codePage);
    const std::size_t lost = CodePage::FirstLost(key, back);  // a NUL is a key byte like any other
    // This copy holds the key too, so it is wiped ahead of both the return and the throw.
    Wipe::String(back);
    if (lost == key.npos) return;
    // Counts characters, not UTF-16 units: with one surrogate pair before the loss, the position
    // is 2 and not 3.
    const std::size_t character = 1 + CodePage::CharacterCount(key.substr(0, lost));
    throw LossRefused("the key's character " + std::to_string(character) + " can't be written in code page " +
                      std::to_string(codePage) +
                      " so that it reads back the same, which would weaken the key; use --code-page 65001 "
                      "or a code page that has it");
}

void CheckNoZeroByte(std::string_view bytes, std::uint64_t offset) {
    const std::size_t zero = bytes.find('\0');
    if (zero == bytes.npos) return;
    // `zero` counts within this piece: 3 in a piece that starts at 4096 is reported as 4099.
    throw LossRefused("a zero byte at byte offset " + std::to_string(offset + zero) +
                      "; decryption would cut the text there (--lossy encrypts it all the same)");
}

}  // namespace QuorvelCli
