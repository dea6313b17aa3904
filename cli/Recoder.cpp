/*
 * Drives iconv over text that comes in pieces. Add() puts what the last piece left in carried_
 * before the new one, and Finish() converts the remainder with nothing more to come; both go
 * through Run(), which loops until the input is used up or its tail is carried over. The converter
 * keeps its state between calls, so one object serves one stream, in order.
 */
#include "Recoder.h"

#include <bit>
#include <cerrno>
#include <cstring>

#include "Errors.h"

namespace QuorvelCli {
namespace {

// How much to step over where iconv can't go on: one byte, or one UTF-16 character (a surrogate
// pair is one character, a lone surrogate too).
std::size_t BadLength(std::basic_string_view<char>) { return 1; }

std::size_t BadLength(std::u16string_view rest) {
    const auto isHigh = [](char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; };
    const auto isLow = [](char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; };
    return rest.size() >= 2 && isHigh(rest[0]) && isLow(rest[1]) ? 2 : 1;
}

}  // namespace

// The byte order is named outright because char16_t units lie in memory in the machine's own
// order, and plain "UTF-16" can involve a byte order mark.
const char* Utf16Name() { return std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE"; }

template <typename In, typename Out>
Recoder<In, Out>::Recoder(const char* to, const char* from, Out replacement)
    : converter_(iconv_open(to, from)), replacement_(replacement) {
    if (converter_ == reinterpret_cast<iconv_t>(-1))
        throw Failure(std::string("can't convert from ") + from + " to " + to + ": " + std::strerror(errno));
}

template <typename In, typename Out>
Recoder<In, Out>::~Recoder() {
    iconv_close(converter_);
}

template <typename In, typename Out>
void Recoder<In, Out>::Add(std::basic_string_view<In> piece, std::basic_string<Out>& out) {
    if (carried_.empty()) {
        Run(piece, false, out);
    } else {
        // Run() may assign carried_ while its input is still in use, so the joined text needs a
        // string of its own. A moved-from string has no promised contents, hence the clear().
        std::basic_string<In> joined = std::move(carried_);
        carried_.clear();
        joined.append(piece);
        Run(joined, false, out);
    }
}

template <typename In, typename Out>
void Recoder<In, Out>::Finish(std::basic_string<Out>& out) {
    const std::basic_string<In> rest = std::move(carried_);
    carried_.clear();
    Run(rest, true, out);
}

template <typename In, typename Out>
void Recoder<In, Out>::Run(std::basic_string_view<In> input, bool atEnd, std::basic_string<Out>& out) {
    std::size_t used = out.size();
    // Room for three output units per input unit (UTF-16 to UTF-8) covers nearly every case at once.
    out.resize(used + 3 * input.size() + 16);
    char* in = const_cast<char*>(reinterpret_cast<const char*>(input.data()));  // iconv only reads it
    std::size_t inLeft = input.size() * sizeof(In);
    for (;;) {
        // Taken anew each round, since a resize may have moved the buffer.
        char* const outStart = reinterpret_cast<char*>(out.data());
        char* outNext = outStart + used * sizeof(Out);
        std::size_t outLeft = (out.size() - used) * sizeof(Out);
        // A null input, passed once nothing is left, makes iconv write whatever returns a stateful
        // encoding to its initial state.
        const bool done = iconv(converter_, inLeft > 0 ? &in : nullptr, &inLeft, &outNext, &outLeft) !=
                          static_cast<std::size_t>(-1);
        used = static_cast<std::size_t>(outNext - outStart) / sizeof(Out);
        if (done && inLeft == 0) break;
        // iconv has moved past what it converted, so after growing the buffer the loop goes on
        // from there.
        if (errno == E2BIG) {
            out.resize(2 * out.size());
            continue;
        }
        // iconv stops at the start of the sequence it can't convert, so rest begins with it.
        const std::basic_string_view<In> rest(reinterpret_cast<const In*>(in), inLeft / sizeof(In));
        if (errno == EINVAL && !atEnd) {  // a character cut off: it waits for the next piece
            carried_.assign(rest);
            break;
        }
        if (used == out.size()) out.resize(2 * out.size());
        // Reading UTF-8, a final E2 82 gives two replacements at Finish(), one for each byte.
        out[used++] = replacement_;
        const std::size_t skipped = BadLength(rest);
        in += skipped * sizeof(In);
        inLeft -= skipped * sizeof(In);
    }
    out.resize(used);
}

// The member definitions are visible only here, so another pair of types needs its own line.
template class Recoder<char, char16_t>;
template class Recoder<char16_t, char>;

}  // namespace QuorvelCli
