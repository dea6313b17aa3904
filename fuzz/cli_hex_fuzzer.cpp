// The command line's hex reader on any text, fed whole and fed in pieces whose sizes come from the
// input: the first byte is how many piece sizes follow (cut to what follows), then come the sizes
// (one byte each, 0 for an empty piece; the rest of the text is the last piece), then the text.
// Both readings must gather the same digits and stop at the same bad character, the one that a few
// plain lines here find. A UTF-8 byte-order mark that starts the text is skipped when it comes whole
// in the first piece, as the program's first piece (the whole input or 256 KiB) always brings it:
// the pieces here bring it so.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "FuzzInput.h"
#include "cli/text/HexReader.h"

namespace {

using FuzzInput::Require;
using QuorvelCli::BadCharacter;
using QuorvelCli::HexReader;

bool IsDigit(char c) { return ('0' <= c && c <= '9') || ('a' <= c && c <= 'f') || ('A' <= c && c <= 'F'); }
bool IsSkipped(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

struct Reading {
    std::string digits;
    std::optional<BadCharacter> bad;
    std::uint64_t digitCount = 0;
};

Reading ReadWhole(std::string_view text) {
    HexReader reader;
    Reading reading;
    Require(reader.Feed(text, reading.digits) == !reader.Bad(), "Feed's answer disagrees with Bad()");
    reading.bad = reader.Bad();
    reading.digitCount = reader.DigitCount();
    return reading;
}

// One piece per size, in turn (0 feeds an empty piece), then the rest of the text. Every piece is
// fed, also after a bad character, after which Feed must add nothing.
Reading ReadInPieces(std::string_view text, std::string_view pieceSizes) {
    HexReader reader;
    Reading reading;
    const auto feed = [&](std::string_view piece) {
        const bool badBefore = reader.Bad().has_value();
        const std::size_t digitsBefore = reading.digits.size();
        Require(reader.Feed(piece, reading.digits) == !reader.Bad(), "Feed's answer disagrees with Bad()");
        Require(!badBefore || reading.digits.size() == digitsBefore,
                "Feed added digits after a bad character");
    };
    bool markToCome = text.starts_with(ByteOrderMark);
    for (const char size : pieceSizes) {
        std::size_t length = static_cast<std::uint8_t>(size);
        if (markToCome && length > 0) length = std::max(length, ByteOrderMark.size());
        markToCome = markToCome && length == 0;
        const std::string_view piece = text.substr(0, length);
        feed(piece);
        text.remove_prefix(piece.size());
    }
    feed(text);
    reading.bad = reader.Bad();
    reading.digitCount = reader.DigitCount();
    return reading;
}

bool operator==(const BadCharacter& a, const BadCharacter& b) {
    return a.offset == b.offset && a.line == b.line && a.column == b.column && a.byte == b.byte;
}

// The reader's answer against the text itself.
void CheckAgainstText(std::string_view text, const Reading& reading) {
    const std::size_t start = text.starts_with(ByteOrderMark) ? ByteOrderMark.size() : 0;
    const std::size_t end = std::find_if_not(text.begin() + start, text.end(),
                                             [](char c) { return IsDigit(c) || IsSkipped(c); }) -
                            text.begin();
    std::string digits;
    std::copy_if(text.begin() + start, text.begin() + end, std::back_inserter(digits), IsDigit);
    Require(reading.digits == digits, "the digits differ from the text's digits before any bad character");
    Require(reading.bad.has_value() == (end < text.size()), "a bad character found or missed");
    if (!reading.bad) {
        Require(reading.digitCount == digits.size(), "DigitCount differs from the digits gathered");
        return;
    }
    const BadCharacter& bad = *reading.bad;
    const std::string_view before = text.substr(0, end);
    const std::size_t lineStart =
        before.rfind('\n') == std::string_view::npos ? start : before.rfind('\n') + 1;
    Require(bad.offset == end, "the bad character's offset is not the first bad byte's");
    Require(bad.byte == static_cast<unsigned char>(text[end]), "the bad character's byte is another");
    Require(bad.line == 1 + static_cast<std::uint64_t>(std::count(before.begin(), before.end(), '\n')),
            "the bad character's line is wrong");
    Require(bad.column == end - lineStart + 1, "the bad character's column is wrong");
    Require(
        QuorvelCli::Describe(bad).find(" at byte offset " + std::to_string(end) + " ") != std::string::npos,
        "Describe does not name the offset");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    if (all.empty()) return 0;
    const std::size_t sizeCount = std::min<std::size_t>(data[0], all.size() - 1);
    const std::string_view pieceSizes = all.substr(1, sizeCount), text = all.substr(1 + sizeCount);

    const Reading whole = ReadWhole(text);
    const Reading inPieces = ReadInPieces(text, pieceSizes);
    CheckAgainstText(text, whole);
    CheckAgainstText(text, inPieces);
    Require(whole.digits == inPieces.digits, "the digits depend on the pieces");
    Require(whole.bad.has_value() == inPieces.bad.has_value() && (!whole.bad || *whole.bad == *inPieces.bad),
            "the bad character depends on the pieces");
    return 0;
}
