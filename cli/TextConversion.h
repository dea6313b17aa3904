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
};

// The terminal's encoding: the codeset of the locale (LC_ALL, LC_CTYPE, LANG). UTF-8 when the
// locale isn't installed, and for the C/POSIX locale's ASCII, which UTF-8 extends.
std::string TerminalEncoding();

std::unique_ptr<Conversion> TextToAnsi(const std::string& terminalEncoding, unsigned codePage);
std::unique_ptr<Conversion> AnsiToText(unsigned codePage, const std::string& terminalEncoding);
std::unique_ptr<Conversion> Unconverted();  // --bytes

// The key: the same as a text, except that it is one line and its line breaks stay as they are.
std::string KeyToAnsi(std::string_view key, const std::string& terminalEncoding, unsigned codePage);

}  // namespace QuorvelCli
