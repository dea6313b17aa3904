// A streaming iconv conversion. What it can't convert either becomes a replacement (one per code
// unit of the input's encoding: a byte, or two bytes of UTF-16; one per character when reading
// UTF-16 from the program) or stops it there, remembering where (Stopped()); a character cut off at
// the end of a piece waits for the next piece.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Iconv.h"

namespace QuorvelCli {

// Where a strict conversion stopped.
constexpr std::size_t ShownUnits = 4;
template <typename In>
struct Unconvertible {
    std::uint64_t offset;         // input units before it, from the start of the whole input
    std::basic_string<In> units;  // the input from there on, up to ShownUnits units
    bool cutOff;                  // the input ends there, inside a character
};

template <typename In, typename Out>
class IconvStream {
public:
    // Without a replacement, the conversion is strict: it stops at the first input it can't convert.
    // Into UTF-16 the replacement is written as it is (U+FFFD); out of UTF-16 it is converted like
    // the text, so that it takes the output's own encoding and shift state ('?').
    IconvStream(const char* to, const char* from, std::optional<char16_t> replacement);
    // Wipes the input it keeps (a cut-off character, where it stopped): it may be a key's.
    ~IconvStream();
    IconvStream(const IconvStream&) = delete;
    IconvStream& operator=(const IconvStream&) = delete;

    // Appends the conversion of `piece` to `out`. Once stopped, adds nothing, but fills up the
    // units that Stopped() shows.
    void Add(std::basic_string_view<In> piece, std::basic_string<Out>& out);
    // Appends what is left: a character cut off at the end becomes a replacement, or stops it.
    void Finish(std::basic_string<Out>& out);
    // Whether the start of a cut-off character waits for the next piece.
    bool Carries() const { return !carried_.empty(); }

    const std::optional<Unconvertible<In>>& Stopped() const { return stopped_; }
    std::uint64_t Replaced() const { return replaced_; }            // how many replacements were written
    std::uint64_t ReplacedUnits() const { return replacedUnits_; }  // input units they stand for

private:
    void Run(std::basic_string_view<In> input, bool atEnd, std::basic_string<Out>& out);

    void Replace(std::basic_string<Out>& out, std::size_t& used);
    std::size_t BadLength(std::basic_string_view<In> rest) const;

    Iconv::Handle handle_;
    std::size_t unitSize_;  // bytes of one code unit of the input's encoding
    std::optional<char16_t> replacement_;
    std::basic_string<In> carried_;  // the start of a character cut off at the end of the last piece
    std::uint64_t offset_ = 0;       // input units converted (or replaced) so far
    std::uint64_t replaced_ = 0;
    std::uint64_t replacedUnits_ = 0;
    std::optional<Unconvertible<In>> stopped_;
};

extern template class IconvStream<char, char16_t>;  // text -> UTF-16
extern template class IconvStream<char16_t, char>;  // UTF-16 -> text

}  // namespace QuorvelCli
