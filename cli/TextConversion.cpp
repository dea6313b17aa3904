/*
 * Converts text between the terminal's encoding and a code page, with UTF-16 in the middle. A
 * caller feeds a Conversion piece by piece through Add and must end with Finish, since a half
 * character or line break may still be held back. Pieces of pure ASCII skip UTF-16 when the
 * terminal is UTF-8 and nothing is carried over. The key takes a path of its own, in one go.
 */
#include "TextConversion.h"

#include <langinfo.h>

#include <clocale>
#include <cstring>
#include <optional>

#include "LineBreaks.h"
#include "Lossless.h"
#include "Recoder.h"
#include "Secret.h"
#include "codepage/CodePage.h"
#include "codepage/CodePageTable.h"
#include "codepage/Utf16.h"

namespace QuorvelCli {
namespace {

bool IsUtf8(const std::string& encoding) { return encoding == "UTF-8" || encoding == "utf8"; }

// Text in the terminal's encoding -> ANSI text with CR LF line breaks.
class TextToAnsiConversion : public Conversion {
public:
    TextToAnsiConversion(const std::string& terminalEncoding, unsigned codePage, bool lossy)
        : decoder_(Iconv::Utf16Name(), terminalEncoding.c_str(), u'\uFFFD'),
          utf8Terminal_(IsUtf8(terminalEncoding)),
          codePage_(codePage) {
        if (!lossy) check_.emplace(codePage);
    }

    void Add(std::string_view piece, std::string& out) override {
        // A half character waiting in decoder_ needs the next bytes to go through it, so the
        // shortcut is taken only when nothing is carried. Both ways share lineBreaks_, so a CR
        // that ends one piece still meets an LF that starts the next.
        if (utf8Terminal_ && !decoder_.Carries() && CodePage::IsAscii(piece)) {
            const std::size_t start = out.size();
            lineBreaks_.Add(piece, out);
            if (check_) check_->CheckAscii(std::string_view(out).substr(start));
            return;
        }
        decoder_.Add(piece, text_);
        lineBreaks_.Add<char16_t>(text_, lines_);
        Flush(out);
    }
    void Finish(std::string& out) override {
        decoder_.Finish(text_);
        lineBreaks_.Add<char16_t>(text_, lines_);
        lineBreaks_.Finish(lines_);
        Flush(out);
    }

private:
    void Flush(std::string& out) {
        const std::string ansi = CodePage::ToAnsi(lines_, codePage_);
        // Checked before it is appended: when Check throws, out has none of this text.
        if (check_) check_->Check(lines_, ansi);
        out += ansi;
        text_.clear();
        lines_.clear();
    }

    Recoder<char, char16_t> decoder_;
    bool utf8Terminal_;
    LineBreaks lineBreaks_{"\r\n"};
    unsigned codePage_;
    std::optional<LosslessText> check_;  // none with --lossy
    std::u16string text_, lines_;        // kept to reuse their buffers
};

// ANSI text -> text in the terminal's encoding with LF line breaks.
class AnsiToTextConversion : public Conversion {
public:
    AnsiToTextConversion(unsigned codePage, const std::string& terminalEncoding)
        : codePage_(codePage),
          asciiShortcut_(IsUtf8(terminalEncoding)),
          encoder_(terminalEncoding.c_str(), Iconv::Utf16Name(), '?') {}

    void Add(std::string_view piece, std::string& out) override {
        // held_ must be empty because an ASCII byte can be the second half of a character: in code
        // page 932, 0x83 0x41 is one katakana letter, though 0x41 alone is "A".
        if (asciiShortcut_ && held_.empty() && CodePage::IsAscii(piece)) {
            lineBreaks_.Add(piece, out);
            return;
        }
        held_.append(piece);
        // If the last of three bytes only begins a character, front is 2 and that byte waits in
        // held_ for the next piece.
        const std::size_t front = CodePage::ConvertibleFront(held_, codePage_);
        Convert(std::string_view(held_).substr(0, front), out);
        held_.erase(0, front);
    }
    void Finish(std::string& out) override {
        Convert(held_, out);
        held_.clear();
        // Convert leaves lines_ empty, so only what lineBreaks_ held back is encoded here and
        // nothing goes out twice.
        lineBreaks_.Finish(lines_);
        encoder_.Add(lines_, out);
        encoder_.Finish(out);
    }
    std::string Warning() const override {
        if (allValid_) return "";
        return "not valid " + std::to_string(codePage_) + " text \u2014 wrong key or code page?";
    }

private:
    void Convert(std::string_view ansi, std::string& out) {
        if (ansi.empty()) return;
        lines_.clear();
        const std::u16string text = CodePage::FromAnsi(ansi, codePage_);
        // One piece that doesn't come back the same settles it for the whole text, and later
        // pieces skip the way back. Finish converts the last held bytes, so Warning is complete
        // only after it.
        allValid_ = allValid_ && CodePage::ToAnsi(text, codePage_) == ansi;
        lineBreaks_.Add<char16_t>(text, lines_);
        encoder_.Add(lines_, out);
        lines_.clear();
    }

    unsigned codePage_;
    bool asciiShortcut_;
    std::string held_;  // ANSI text not yet safe to convert
    LineBreaks lineBreaks_{"\n"};
    Recoder<char16_t, char> encoder_;
    std::u16string lines_;
    bool allValid_ = true;
};

class Unchanged : public Conversion {
public:
    void Add(std::string_view piece, std::string& out) override { out.append(piece); }
    void Finish(std::string&) override {}
};

}  // namespace

std::string TerminalEncoding() {
    // A program starts in the C locale, so the user's must be set before nl_langinfo can tell its
    // codeset.
    if (std::setlocale(LC_CTYPE, "") == nullptr) return "UTF-8";
    const char* codeset = nl_langinfo(CODESET);
    if (codeset == nullptr || *codeset == '\0' || std::strcmp(codeset, "ANSI_X3.4-1968") == 0) return "UTF-8";
    return codeset;
}

std::unique_ptr<Conversion> TextToAnsi(const std::string& terminalEncoding, unsigned codePage, bool lossy) {
    return std::make_unique<TextToAnsiConversion>(terminalEncoding, codePage, lossy);
}

std::unique_ptr<Conversion> AnsiToText(unsigned codePage, const std::string& terminalEncoding) {
    return std::make_unique<AnsiToTextConversion>(codePage, terminalEncoding);
}

std::unique_ptr<Conversion> Unconverted() { return std::make_unique<Unchanged>(); }

std::string KeyToAnsi(std::string_view key, const std::string& terminalEncoding, unsigned codePage) {
    Recoder<char, char16_t> decoder(Iconv::Utf16Name(), terminalEncoding.c_str(), u'\uFFFD');
    std::u16string text;
    text.reserve(key.size() + 1);  // never grows, so that the wipe below reaches every copy
    decoder.Add(key, text);
    decoder.Finish(text);
    // iconv keeps the buffers between its steps (UCS-4, say) until it closes, and the key passed
    // through them: as many zero bytes as the key has pass through after it, over the same buffers.
    std::u16string zeros;
    zeros.reserve(key.size() + 1);
    decoder.Add(std::string(key.size(), '\0'), zeros);
    decoder.Finish(zeros);
    std::string ansi = CodePage::ToAnsi(text, codePage);
    // A refused key must leave no copy either, so both strings are wiped before the exception goes
    // on. On success ansi goes to the caller, and wiping it falls to them.
    try {
        CheckKey(text, ansi, codePage);
    } catch (...) {
        Secret::Wipe(text);
        Secret::Wipe(ansi);
        throw;
    }
    Secret::Wipe(text);
    return ansi;
}

}  // namespace QuorvelCli
