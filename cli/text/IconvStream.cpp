#include "IconvStream.h"

#include <algorithm>
#include <type_traits>

#include "cipher/Wipe.h"
#include "cli/Errors.h"
#include "codepage/Utf16.h"

namespace QuorvelCli {

// An encoding that iconv lacks is the user's to mend (the locale or --code-page): a Failure.
template <typename In, typename Out>
IconvStream<In, Out>::IconvStream(const char* to, const char* from, std::optional<char16_t> replacement) try
    : handle_(to, from), unitSize_(Iconv::UnitSize(from)), replacement_(replacement) {
} catch (const std::runtime_error& error) {
    throw Failure(error.what());
}

// How much to step over where iconv can't go on: one code unit of the input's encoding (a lone
// UTF-16 surrogate is two bytes), or one UTF-16 character (a surrogate pair, or a lone surrogate).
template <typename In, typename Out>
std::size_t IconvStream<In, Out>::BadLength(std::basic_string_view<In> rest) const {
    if constexpr (std::is_same_v<In, char16_t>)
        return CodePage::CharacterAt(rest, 0) > 0xFFFF ? 2 : 1;
    else
        return std::min(unitSize_, rest.size());
}

template <typename In, typename Out>
void IconvStream<In, Out>::Replace(std::basic_string<Out>& out, std::size_t& used) {
    if constexpr (std::is_same_v<Out, char16_t>) {
        if (used == out.size()) out.resize(2 * out.size());
        out[used++] = *replacement_;
    } else {
        std::u16string_view replacement(&*replacement_, 1);
        if (!handle_.Convert(&replacement, out, used))
            throw Failure("the replacement character can't be written either");
    }
    ++replaced_;
}

template <typename In, typename Out>
IconvStream<In, Out>::~IconvStream() {
    Wipe::String(carried_);
    if (stopped_) Wipe::String(stopped_->units);
}

template <typename In, typename Out>
void IconvStream<In, Out>::Add(std::basic_string_view<In> piece, std::basic_string<Out>& out) {
    if (stopped_) {  // only shows more of the input where it stopped
        auto& units = stopped_->units;
        units.append(piece.substr(0, ShownUnits - std::min(ShownUnits, units.size())));
        return;
    }
    if (carried_.empty()) {
        Run(piece, false, out);
    } else {
        std::basic_string<In> joined = std::move(carried_);
        carried_.clear();
        joined.append(piece);
        Run(joined, false, out);
    }
}

template <typename In, typename Out>
void IconvStream<In, Out>::Finish(std::basic_string<Out>& out) {
    if (stopped_) return;
    const std::basic_string<In> rest = std::move(carried_);
    carried_.clear();
    Run(rest, true, out);
}

template <typename In, typename Out>
void IconvStream<In, Out>::Run(std::basic_string_view<In> input, bool atEnd, std::basic_string<Out>& out) {
    const std::size_t size = input.size();
    std::size_t used = out.size();
    // Room for three output units per input unit (UTF-16 to UTF-8) covers nearly every case at once.
    out.resize(used + 3 * input.size() + 16);
    while (!handle_.Convert(&input, out, used)) {
        if (errno == EINVAL && !atEnd) {  // a character cut off: it waits for the next piece
            carried_.assign(input);
            break;
        }
        if (!replacement_) {
            stopped_ = Unconvertible<In>{offset_ + (size - input.size()),
                                         std::basic_string<In>(input.substr(0, ShownUnits)), errno == EINVAL};
            out.resize(used);
            return;
        }
        const std::size_t bad = BadLength(input);
        Replace(out, used);
        replacedUnits_ += bad;
        input.remove_prefix(bad);
    }
    offset_ += size - input.size();
    if (atEnd) handle_.Convert<In>(nullptr, out, used);  // a stateful encoding's closing shift
    out.resize(used);
}

template class IconvStream<char, char16_t>;
template class IconvStream<char16_t, char>;

}  // namespace QuorvelCli
