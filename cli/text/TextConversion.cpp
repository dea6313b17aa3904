/*
 * Converts text between its own encoding and a code page's bytes, piece by piece, with UTF-16 in
 * between. Going in, bytes pass through the iconv decoder, the line-break writer and
 * CodePage::ToAnsi, then the lossless check or the tally; coming out, FromAnsi, the line-break
 * writer and the iconv encoder follow one another. ASCII pieces of UTF-8 text can skip the UTF-16
 * steps. The filters carry state between pieces, so these must be added in order, with Finish at
 * the end to bring out what is held back. KeyToAnsi converts a key in one go and strictly.
 */
#include "TextConversion.h"

#include <langinfo.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <optional>

#include "IconvStream.h"
#include "LineBreaks.h"
#include "Lossless.h"
#include "cipher/Wipe.h"
#include "codepage/CodePage.h"
#include "codepage/CodePageTable.h"
#include "codepage/Utf16.h"

namespace QuorvelCli {
namespace {

using Iconv::Normalized;

bool IsUtf8(const std::string& encoding) { return Normalized(encoding) == "UTF8"; }

// The system's Shift_JIS reads the bytes 5C and 7E as ¥ and ‾, where code page 932 (and every
// Windows program) has \ and ~. (It writes \ and ~ as 5C and 7E, so only reading needs a word.)
bool IsShiftJis(const std::string& encoding) {
    // CP932 stays out of the list: it is the name that the note recommends instead.
    const std::string name = Normalized(encoding);
    return name == "SHIFTJIS" || name == "SJIS" || name == "MSKANJI" || name == "CSSHIFTJIS" ||
           name == "SHIFTJISX0213";
}

std::string ShiftJisNote(const std::string& encoding) {
    return " (" + encoding +
           " reads the bytes 5C and 7E as \u00A5 and \u203E, where code page 932 has \\ and ~; "
           "--encoding CP932 reads them as \\ and ~)";
}

// A UTF-8 file may start with the byte-order mark U+FEFF, which is the file's and not the text's:
// Notepad writes it, and the window never shows it.
constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
// Must match how LosslessCheck::Refuse begins its message, since Flush compares the two. The colon
// matters: without it, column 10 would match as well.
constexpr char TextStart[] = "line 1, column 1: ";
constexpr char ByteOrderMarkNote[] =
    "the text starts with U+FEFF, a UTF-8 byte-order mark, which belongs to the file and not the "
    "text; give --encoding UTF-8, which reads past it";

// "D6 D0 CE C4"
std::string HexBytes(std::string_view bytes) {
    std::string hex;
    for (const char byte : bytes) {
        // A space, two digits and the closing zero fill it exactly. The cast below keeps a byte
        // such as D6 from being sign-extended into eight digits.
        char pair[4];
        std::snprintf(pair, sizeof pair, "%s%02X", hex.empty() ? "" : " ", static_cast<unsigned char>(byte));
        hex += pair;
    }
    return hex;
}

// Text in its encoding -> ANSI text with CR LF line breaks.
class TextToAnsiFilter : public TextFilter {
public:
    TextToAnsiFilter(const std::string& textEncoding, unsigned codePage, bool lossy, bool skipByteOrderMark)
        : encoding_(textEncoding),
          skipByteOrderMark_(skipByteOrderMark && IsUtf8(textEncoding)),
          decoder_(Iconv::Utf16Name(), textEncoding.c_str(), lossy ? std::optional(u'\uFFFD') : std::nullopt),
          utf8Text_(IsUtf8(textEncoding)),
          codePage_(codePage) {
        // Exactly one of the two is set, in step with the decoder: with --lossy it replaces and
        // never stops; without, it can stop, and then check_ is there to give the position.
        if (lossy)
            tally_.emplace(codePage);
        else
            check_.emplace(codePage);
    }

    void Add(std::string_view piece, std::string& out) override {
        // An empty piece leaves the flag set, so the mark is still looked for in the first piece
        // that has bytes.
        if (skipByteOrderMark_ && !piece.empty()) {  // the first piece, which holds the mark whole
            skipByteOrderMark_ = false;
            if (piece.starts_with(ByteOrderMark)) {
                piece.remove_prefix(ByteOrderMark.size());
                // Counted as bytes that went past the decoder, so that reported offsets still
                // start at the front of the file.
                asciiBytes_ += ByteOrderMark.size();
            }
        }
        // ASCII reads the same in UTF-8 and in the code page, so it needs no conversion. Not while
        // the decoder carries a cut-off character, which this piece must complete or prove broken,
        // nor once it has stopped, when it still collects the bytes to show.
        if (utf8Text_ && !decoder_.Carries() && !decoder_.Stopped() && CodePage::IsAscii(piece)) {
            const std::size_t start = out.size();
            lineBreaks_.Add(piece, out);
            // Looks at what the line-break writer appended, not at the piece, so that lines and
            // columns count just as they do in Flush.
            if (check_) check_->CheckAscii(std::string_view(out).substr(start));
            if (tally_) tally_->AddAscii(std::string_view(out).substr(start));
            asciiBytes_ += piece.size();
            return;
        }
        decoder_.Add(piece, text_);
        lineBreaks_.Add<char16_t>(text_, lines_);
        Flush(out);
        // Refused once the bytes to show are all there (or at the end).
        if (decoder_.Stopped() && decoder_.Stopped()->units.size() >= ShownUnits) RefuseUnreadable(out);
    }
    void Finish(std::string& out) override {
        // The order matters: the decoder's last units may end in a CR, which the line-break writer
        // holds until its own Finish, and only then is everything in lines_ for Flush.
        decoder_.Finish(text_);
        lineBreaks_.Add<char16_t>(text_, lines_);
        lineBreaks_.Finish(lines_);
        Flush(out);
        if (decoder_.Stopped()) RefuseUnreadable(out);
    }
    std::vector<std::string> Warnings() const override {
        std::vector<std::string> warnings = tally_ ? tally_->Warnings() : std::vector<std::string>{};
        // Bytes and replacements can differ in number: two lone surrogates in UTF-16LE are 4 bytes
        // but 2 U+FFFD.
        if (decoder_.Replaced() > 0)
            warnings.insert(warnings.begin(), std::to_string(decoder_.ReplacedUnits()) + " bytes that " +
                                                  encoding_ + " can't read were encrypted as " +
                                                  std::to_string(decoder_.Replaced()) + " U+FFFD");
        return warnings;
    }

private:
    // Writes lines_ in the code page, checks or tallies it, and appends it to `out`. It leaves
    // text_ and lines_ empty, which lets the ASCII shortcut write straight to `out` without
    // overtaking anything.
    void Flush(std::string& out) {
        const std::string ansi = CodePage::ToAnsi(lines_, codePage_);
        if (tally_) tally_->Add(lines_, ansi);
        if (check_) {
            try {
                check_->Check(lines_, ansi);
            } catch (const LossRefused& refused) {
                const char32_t c = refused.Character();
                // The position and the advice from the check are kept; the note is only added at
                // the end, and the character is passed on with it.
                if (IsShiftJis(encoding_) && (c == U'\u00A5' || c == U'\u203E'))
                    throw LossRefused(refused.what() + ShiftJisNote(encoding_), c);
                // Only a U+FEFF at the very start is taken for a byte-order mark. Further on it is
                // a character like others, and the general message stands.
                if (utf8Text_ && c == U'\uFEFF' && std::string_view(refused.what()).starts_with(TextStart))
                    throw LossRefused(std::string(TextStart) + ByteOrderMarkNote, c);
                throw;
            }
        }
        // Reached only when the check passed, so a refused piece adds nothing from here.
        out += ansi;
        text_.clear();
        lines_.clear();
    }

    // The text before the unreadable bytes is checked first, so that the first fault is the one named.
    [[noreturn]] void RefuseUnreadable(std::string& out) {
        // A CR right before the unreadable bytes may still be held; written now, it puts the
        // reported position on the next line. After Finish this does nothing.
        lineBreaks_.Finish(lines_);
        Flush(out);
        const auto& stopped = *decoder_.Stopped();
        // The decoder counts only the bytes it was given, so those that went past it are added: 3
        // for a byte-order mark, 10 of ASCII and a stop at the decoder's offset 2 make 15. Only a
        // strict decoder stops, so check_ is set here.
        throw LossRefused(
            "byte offset " + std::to_string(asciiBytes_ + stopped.offset) + " (" + check_->NextPosition() +
            "): the bytes " + HexBytes(stopped.units) + (stopped.cutOff ? " at the end" : "") +
            " can't be read as " + encoding_ +
            "; give the text's encoding with --encoding (such as GBK, GB18030, BIG5, SHIFT_JIS, "
            "UTF-16LE), or --lossy to encrypt U+FFFD in their place");
    }

    std::string encoding_;
    bool skipByteOrderMark_;  // until the first piece
    IconvStream<char, char16_t> decoder_;
    bool utf8Text_;
    std::uint64_t asciiBytes_ = 0;  // bytes that went past the decoder (ASCII in UTF-8)
    LineBreaks lineBreaks_{"\r\n"};
    unsigned codePage_;
    std::optional<LosslessCheck> check_;  // none with --lossy
    std::optional<LossTally> tally_;      // with --lossy
    // text_ is what the decoder wrote, lines_ the same with CR LF line breaks.
    std::u16string text_, lines_;         // kept to reuse their buffers
};

// ANSI text -> text in its encoding with LF line breaks.
class AnsiToTextFilter : public TextFilter {
public:
    AnsiToTextFilter(unsigned codePage, const std::string& textEncoding, bool lossy)
        : codePage_(codePage),
          encoding_(textEncoding),
          asciiShortcut_(IsUtf8(textEncoding)),
          encoder_(textEncoding.c_str(), Iconv::Utf16Name(), lossy ? std::optional(u'?') : std::nullopt) {}

    void Add(std::string_view piece, std::string& out) override {
        // With bytes held, even an ASCII piece must go the long way: in double-byte pages such as
        // 936 the second byte of a character can be in the ASCII range.
        if (asciiShortcut_ && held_.empty() && CodePage::IsAscii(piece)) {
            lineBreaks_.Add(piece, out);
            return;
        }
        held_.append(piece);
        // The bytes after `front` stay in held_ for the next piece, or for Finish, which converts
        // them as they are.
        const std::size_t front = CodePage::ConvertibleFront(held_, codePage_);
        Convert(std::string_view(held_).substr(0, front), out);
        held_.erase(0, front);
    }
    void Finish(std::string& out) override {
        Convert(held_, out);
        held_.clear();
        // lines_ is empty by now, so it gets at most the line break of a CR that ended the text.
        // It must go through the encoder before the encoder is finished.
        lineBreaks_.Finish(lines_);
        encoder_.Add(lines_, out);
        encoder_.Finish(out);
        RefuseUnwritable();
    }
    std::vector<std::string> Warnings() const override {
        std::vector<std::string> warnings;
        if (!allValid_)
            warnings.push_back("not valid " + std::to_string(codePage_) +
                               " text \u2014 wrong key or code page?");
        // Counts characters, not UTF-16 units: a surrogate pair that can't be written becomes one
        // '?'.
        if (encoder_.Replaced() > 0)
            warnings.push_back(std::to_string(encoder_.Replaced()) + " characters that " + encoding_ +
                               " can't hold were written as '?'");
        return warnings;
    }

private:
    void Convert(std::string_view ansi, std::string& out) {
        if (ansi.empty()) return;
        lines_.clear();
        const std::u16string text = CodePage::FromAnsi(ansi, codePage_);
        // Bytes are valid when they come back the same from UTF-16. One failure settles it for the
        // whole text, and the round trip is then no longer made.
        allValid_ = allValid_ && CodePage::ToAnsi(text, codePage_) == ansi;
        lineBreaks_.Add<char16_t>(text, lines_);
        encoder_.Add(lines_, out);
        lines_.clear();
        // What came before the unwritable character is already in `out` when this throws.
        RefuseUnwritable();
    }

    void RefuseUnwritable() const {
        if (!encoder_.Stopped()) return;
        // The stopped units begin at the character and run to as many as four, so both halves of a
        // surrogate pair are there to be read as one.
        const char32_t character = CodePage::CharacterAt(encoder_.Stopped()->units, 0);
        const std::string message =
            CodePointName(character) + " can't be written in " + encoding_ +
            ", the text's encoding; give one that has it with --encoding (such as UTF-8 "
            "or GB18030), or --lossy to write '?' in its place";
        throw LossRefused(message, character);
    }

    unsigned codePage_;
    std::string encoding_;
    bool asciiShortcut_;
    std::string held_;  // ANSI text not yet safe to convert
    LineBreaks lineBreaks_{"\n"};
    IconvStream<char16_t, char> encoder_;
    std::u16string lines_;
    bool allValid_ = true;
};

// Passes bytes through as they are. Unless told to count zero bytes, it leaves the count at 0, for
// which ZeroByteWarnings gives no warning.
class Unchanged : public TextFilter {
public:
    explicit Unchanged(bool countZeroBytes) : countZeroBytes_(countZeroBytes) {}
    void Add(std::string_view piece, std::string& out) override {
        if (countZeroBytes_)
            zeroBytes_ += static_cast<std::uint64_t>(std::count(piece.begin(), piece.end(), '\0'));
        out.append(piece);
    }
    void Finish(std::string&) override {}
    std::vector<std::string> Warnings() const override { return ZeroByteWarnings(zeroBytes_); }

private:
    bool countZeroBytes_;
    std::uint64_t zeroBytes_ = 0;
};

}  // namespace

std::string TerminalEncoding() {
    // Takes the locale from the environment and sets it for the whole process; null means that the
    // system doesn't have the one named there.
    if (std::setlocale(LC_CTYPE, "") == nullptr) return "UTF-8";
    const char* codeset = nl_langinfo(CODESET);
    // This is the name glibc gives ASCII, the codeset of the plain C locale. UTF-8 reads ASCII the
    // same and takes other characters too.
    if (codeset == nullptr || *codeset == '\0' || std::strcmp(codeset, "ANSI_X3.4-1968") == 0) return "UTF-8";
    return codeset;
}

// An encoding that iconv can't convert to UTF-16 throws a Failure here already, before any text is
// fed in.
std::unique_ptr<TextFilter> TextToAnsi(const std::string& textEncoding, unsigned codePage, bool lossy,
                                       bool skipByteOrderMark) {
    return std::make_unique<TextToAnsiFilter>(textEncoding, codePage, lossy, skipByteOrderMark);
}

std::unique_ptr<TextFilter> AnsiToText(unsigned codePage, const std::string& textEncoding, bool lossy) {
    return std::make_unique<AnsiToTextFilter>(codePage, textEncoding, lossy);
}

std::unique_ptr<TextFilter> Unconverted(bool countZeroBytes) {
    return std::make_unique<Unchanged>(countZeroBytes);
}

std::string KeyToAnsi(std::string_view key, const std::string& terminalEncoding, unsigned codePage) {
    // No replacement: with one, keys that differ only in unreadable bytes would turn into the same
    // key.
    IconvStream<char, char16_t> decoder(Iconv::Utf16Name(), terminalEncoding.c_str(), std::nullopt);
    std::u16string text;
    text.reserve(key.size() + 1);  // never grows, so that the wipe below reaches every copy
    decoder.Add(key, text);
    decoder.Finish(text);
    // Names the byte's position, from 1, and not its value, so that no part of the key shows up in
    // a message.
    if (const auto& stopped = decoder.Stopped()) {
        Wipe::String(text);
        throw LossRefused("the key's byte " + std::to_string(stopped->offset + 1) + " can't be read as " +
                          terminalEncoding +
                          " (the terminal's encoding, in which keys are read), which would weaken the key; "
                          "give the key in that encoding");
    }
    // iconv keeps the buffers between its steps (UCS-4, say) until it closes, and the key passed
    // through them: as many zero bytes as the key has pass through after it, over the same buffers.
    std::u16string zeros;
    zeros.reserve(key.size() + 1);
    decoder.Add(std::string(key.size(), '\0'), zeros);
    decoder.Finish(zeros);
    std::string ansi = CodePage::ToAnsi(text, codePage);
    try {
        // Throws when the code page would change a character of the key; both forms of it are then
        // wiped before the error goes on to the caller.
        CheckKey(text, ansi, codePage);
    } catch (...) {
        Wipe::String(text);
        Wipe::String(ansi);
        throw;
    }
    Wipe::String(text);
    return ansi;
}

}  // namespace QuorvelCli
