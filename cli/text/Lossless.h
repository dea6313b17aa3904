// The command line's lossless rule: text goes into the cipher only when the code page writes it
// so that it reads back the same, and holds no NUL (decryption cuts the text at a zero byte).
// "Reads back the same" is decided by converting there and back (CodePage::ToAnsi, FromAnsi), so
// the rule follows whatever the code-page conversions do: a character that they write as the
// page's default character or as a similar one (best fit) is refused.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "cli/Errors.h"

namespace QuorvelCli {

// A text refused by the rule; the message gives the line, column and character, and the remedy.
class LossRefused : public Failure {
public:
    explicit LossRefused(const std::string& message, char32_t character = 0)
        : Failure(message), character_(character) {}
    char32_t Character() const { return character_; }  // the character refused, 0 when none is named

private:
    char32_t character_;
};

// Checks a text fed in pieces, counting lines and columns (in characters, from 1) as it goes.
class LosslessCheck {
public:
    explicit LosslessCheck(unsigned codePage) : codePage_(codePage) {}

    // `text` is UTF-16 with CR LF line breaks, `ansi` what ToAnsi made of it. Throws LossRefused
    // at the first character that doesn't come back or is a NUL.
    void Check(std::u16string_view text, std::string_view ansi);
    // ASCII text (which every code page holds): only a NUL is refused.
    void CheckAscii(std::string_view text);
    // "line 2, column 7": where the next character goes.
    std::string NextPosition() const;

private:
    template <typename Unit>
    void Advance(std::basic_string_view<Unit> text);
    [[noreturn]] void Refuse(char32_t character) const;

    unsigned codePage_;
    std::uint64_t line_ = 1;
    std::uint64_t column_ = 0;  // characters since the line began
};

// With --lossy: what the rule would have refused, counted for the warning.
class LossTally {
public:
    explicit LossTally(unsigned codePage) : codePage_(codePage) {}

    // As LosslessCheck::Check and CheckAscii take them.
    void Add(std::u16string_view text, std::string_view ansi);
    void AddAscii(std::string_view text);
    // "2 characters that code page 1252 can't write ...", "1 NUL ..."; none when nothing was lost.
    std::vector<std::string> Warnings() const;

private:
    unsigned codePage_;
    std::uint64_t lost_ = 0;  // characters that don't read back the same
    std::uint64_t nuls_ = 0;
    std::unordered_map<char32_t, bool> held_;  // whether the page holds a character, once asked
};

// A character's name: "U+4E2D".
std::string CodePointName(char32_t character);

// The key as the code page writes it must read back the same: throws LossRefused naming the
// position of the first character that doesn't, never the character.
void CheckKey(std::u16string_view key, std::string_view ansi, unsigned codePage);

// --bytes: throws LossRefused for a zero byte in `bytes`, which start at `offset` in the input.
void CheckNoZeroByte(std::string_view bytes, std::uint64_t offset);

// --bytes --lossy: the warning for `zeroBytes` zero bytes encrypted; none for none.
std::vector<std::string> ZeroByteWarnings(std::uint64_t zeroBytes);

}  // namespace QuorvelCli
