// Text as the file or terminal has it <-> ANSI text as the window's cipher gets it: the text's
// encoding (the terminal's, or --encoding) to UTF-16, every line break as CR LF, then the code page
// (and the way back, with LF). The text's encoding is the file's side; the code page decides the
// bytes that the cipher sees.
// Fed in pieces of any size; the pieces are cut where no character or CR LF pair is split, so the
// result is the one that converting the whole text at once gives.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace QuorvelCli {

// One direction of that path, fed in pieces.
class TextFilter {
public:
    virtual ~TextFilter() = default;
    virtual void Add(std::string_view piece, std::string& out) = 0;  // appends
    virtual void Finish(std::string& out) = 0;                       // appends what was held back
    // What to warn of once the whole text went through: with --lossy, how much was replaced; for
    // decryption, ANSI text that the code page doesn't read and write back the same (not valid
    // text in the page: a wrong key or code page, as a rule).
    virtual std::vector<std::string> Warnings() const { return {}; }
};

// The terminal's encoding: the codeset of the locale (LC_ALL, LC_CTYPE, LANG). UTF-8 when the
// locale isn't installed, and for the C/POSIX locale's ASCII, which UTF-8 extends.
std::string TerminalEncoding();

// Unless `lossy`, the text is held to the lossless rule (see Lossless.h): LossRefused is thrown at
// the first bytes that the text's encoding can't read (with their offset, line, column and hex),
// and at the first character that the code page can't write so that it reads back the same, or a
// NUL. With `lossy`, unreadable bytes become U+FFFD, and Warnings() counts what the rule would have
// refused. With `skipByteOrderMark` (--encoding UTF-8 given), a UTF-8 byte-order mark that starts
// the first piece is the file's and is left out; without it, the mark is refused with that advice.
std::unique_ptr<TextFilter> TextToAnsi(const std::string& textEncoding, unsigned codePage, bool lossy = false,
                                       bool skipByteOrderMark = false);
// Unless `lossy`, LossRefused is thrown at the first character that the text's encoding can't hold;
// with `lossy`, it is written as '?'.
std::unique_ptr<TextFilter> AnsiToText(unsigned codePage, const std::string& textEncoding,
                                       bool lossy = false);
// --bytes; with `countZeroBytes` (encrypt --lossy) warns of the zero bytes that went through.
std::unique_ptr<TextFilter> Unconverted(bool countZeroBytes = false);

// The key, in the terminal's encoding: the same as a text, except that it is one line and its line
// breaks stay as they are, and that it is always held to the lossless rule: a byte that the
// encoding can't read, or a character that the code page can't write back (CheckKey), is refused
// with its position, never the key. Every copy made on the way is wiped.
std::string KeyToAnsi(std::string_view key, const std::string& terminalEncoding, unsigned codePage);

}  // namespace QuorvelCli
