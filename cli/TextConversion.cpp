#include "TextConversion.h"

#include <langinfo.h>

#include <clocale>
#include <cstring>

#include "CodePage.h"
#include "LineBreaks.h"
#include "Recoder.h"
#include "Secret.h"

namespace QuorvelCli {
namespace {

bool IsAscii(unsigned char byte) { return byte < 0x80; }

// Code pages where a letter joins an accent that follows it into one character when read.
bool Composes(unsigned codePage) { return codePage == 1255 || codePage == 1258; }

// The byte that can start a two-byte character in a double-byte code page.
bool IsLeadByte(unsigned char byte, unsigned codePage) {
    if (codePage == 932) return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
    return byte >= 0x81 && byte <= 0xFE;
}

// Pure ASCII on a UTF-8 terminal needs no conversion: every code page maps ASCII to itself.
bool IsAsciiText(std::string_view piece) {
    unsigned char allBits = 0;  // no early exit, so that the loop vectorises
    for (const char c : piece) allBits |= static_cast<unsigned char>(c);
    return allBits < 0x80;
}

bool IsUtf8(const std::string& encoding) { return encoding == "UTF-8" || encoding == "utf8"; }

class Encrypting : public Conversion {
public:
    Encrypting(const std::string& terminalEncoding, unsigned codePage)
        : decoder_(Utf16Name(), terminalEncoding.c_str(), u'\uFFFD'),
          utf8Terminal_(IsUtf8(terminalEncoding)),
          codePage_(codePage) {}

    void Add(std::string_view piece, std::string& out) override {
        if (utf8Terminal_ && !decoder_.Carries() && IsAsciiText(piece)) {
            lineBreaks_.Add(piece, out);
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
        out += CodePage::ToAnsi(lines_, codePage_);
        text_.clear();
        lines_.clear();
    }

    Recoder<char, char16_t> decoder_;
    bool utf8Terminal_;
    LineBreaks lineBreaks_{"\r\n"};
    unsigned codePage_;
    std::u16string text_, lines_;  // kept to reuse their buffers
};

class Decrypting : public Conversion {
public:
    // An ASCII letter at the end of a piece may yet join an accent in the next one where letters
    // compose: there, ASCII takes the long way too.
    Decrypting(unsigned codePage, const std::string& terminalEncoding)
        : codePage_(codePage),
          asciiShortcut_(IsUtf8(terminalEncoding) && !Composes(codePage)),
          encoder_(terminalEncoding.c_str(), Utf16Name(), '?') {}

    void Add(std::string_view piece, std::string& out) override {
        if (asciiShortcut_ && held_.empty() && IsAsciiText(piece)) {
            lineBreaks_.Add(piece, out);
            return;
        }
        held_.append(piece);
        const std::size_t front = ConvertibleFront(held_, codePage_);
        Convert(std::string_view(held_).substr(0, front), out);
        held_.erase(0, front);
    }
    void Finish(std::string& out) override {
        Convert(held_, out);
        held_.clear();
        lineBreaks_.Finish(lines_);
        encoder_.Add(lines_, out);
        encoder_.Finish(out);
    }

private:
    void Convert(std::string_view ansi, std::string& out) {
        if (ansi.empty()) return;
        lines_.clear();
        lineBreaks_.Add<char16_t>(CodePage::FromAnsi(ansi, codePage_), lines_);
        encoder_.Add(lines_, out);
        lines_.clear();
    }

    unsigned codePage_;
    bool asciiShortcut_;
    std::string held_;  // ANSI text not yet safe to convert
    LineBreaks lineBreaks_{"\n"};
    Recoder<char16_t, char> encoder_;
    std::u16string lines_;
};

class Unchanged : public Conversion {
public:
    void Add(std::string_view piece, std::string& out) override { out.append(piece); }
    void Finish(std::string&) override {}
};

}  // namespace

std::string TerminalEncoding() {
    if (std::setlocale(LC_CTYPE, "") == nullptr) return "UTF-8";
    const char* codeset = nl_langinfo(CODESET);
    if (codeset == nullptr || *codeset == '\0' || std::strcmp(codeset, "ANSI_X3.4-1968") == 0) return "UTF-8";
    return codeset;
}

std::unique_ptr<Conversion> TextToAnsi(const std::string& terminalEncoding, unsigned codePage) {
    return std::make_unique<Encrypting>(terminalEncoding, codePage);
}

std::unique_ptr<Conversion> AnsiToText(unsigned codePage, const std::string& terminalEncoding) {
    return std::make_unique<Decrypting>(codePage, terminalEncoding);
}

std::unique_ptr<Conversion> Unconverted() { return std::make_unique<Unchanged>(); }

std::string KeyToAnsi(std::string_view key, const std::string& terminalEncoding, unsigned codePage) {
    Recoder<char, char16_t> decoder(Utf16Name(), terminalEncoding.c_str(), u'\uFFFD');
    std::u16string text;
    text.reserve(key.size() + 1);  // never grows, so that the wipe below reaches every copy
    decoder.Add(key, text);
    decoder.Finish(text);
    std::string ansi = CodePage::ToAnsi(text, codePage);
    Secret::Wipe(text);
    return ansi;
}

std::size_t ConvertibleFront(std::string_view ansi, unsigned codePage, std::size_t patience) {
    const auto bytes = reinterpret_cast<const unsigned char*>(ansi.data());
    const std::size_t size = ansi.size();
    const bool doubleByte = codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950;
    if (!doubleByte && !Composes(codePage) && codePage != CodePage::Utf8) return size;

    // Before an ASCII byte that follows an ASCII byte: no code page reads an ASCII byte as part of
    // a character that starts before it, and no accent is ASCII.
    for (std::size_t i = size; i-- > 1;)
        if (IsAscii(bytes[i]) && IsAscii(bytes[i - 1])) return i;
    if (size <= patience) return 0;

    if (Composes(codePage)) return size;
    if (codePage == CodePage::Utf8) {
        // Before the last byte that isn't a continuation byte, unless more than three continuation
        // bytes follow it: those past the third are read one by one anyway.
        std::size_t last = size;
        while (last > 0 && size - last <= 4 && (bytes[last - 1] & 0xC0) == 0x80) --last;
        return last > 0 && size - last < 4 ? last - 1 : size;
    }
    std::size_t front = 0;
    while (front + 2 <= size) front += IsLeadByte(bytes[front], codePage) ? 2 : 1;
    return front;
}

}  // namespace QuorvelCli
