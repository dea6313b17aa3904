// Text as the terminal has it <-> ANSI text as the window's cipher gets it: the terminal's
// encoding to UTF-16, every line break as CR LF, then the code page (and the way back, with LF).
// Fed in pieces of any size; the pieces are cut where no character or CR LF pair is split, so the
// result is the one that converting the whole text at once gives.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace QuorvelCli {

class Conversion {
public:
    virtual ~Conversion() = default;
    virtual void Add(std::string_view piece, std::string& out) = 0;  // appends
    virtual void Finish(std::string& out) = 0;                       // appends what was held back
    // Decryption: when the ANSI text held bytes that the code page doesn't read and write back the
    // same (not valid text in the page: a wrong key or code page, as a rule), a warning that says
    // so; otherwise empty.
    virtual std::string Warning() const { return ""; }
};

// The terminal's encoding: the codeset of the locale (LC_ALL, LC_CTYPE, LANG). UTF-8 when the
// locale isn't installed, and for the C/POSIX locale's ASCII, which UTF-8 extends.
std::string TerminalEncoding();

// Unless `lossy`, the text is held to the lossless rule (see Lossless.h): LossyText is thrown at
// the first character that the code page can't write so that it reads back the same, or a NUL.
std::unique_ptr<Conversion> TextToAnsi(const std::string& terminalEncoding, unsigned codePage,
                                       bool lossy = false);
std::unique_ptr<Conversion> AnsiToText(unsigned codePage, const std::string& terminalEncoding);
std::unique_ptr<Conversion> Unconverted();  // --bytes

// The key: the same as a text, except that it is one line and its line breaks stay as they are,
// and that it is always held to the lossless rule (CheckKey). Every copy made on the way is wiped.
std::string KeyToAnsi(std::string_view key, const std::string& terminalEncoding, unsigned codePage);

}  // namespace QuorvelCli
