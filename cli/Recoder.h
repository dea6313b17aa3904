// A streaming iconv conversion that never gives up: what it can't convert becomes a replacement
// (one per byte, or per character when reading UTF-16), and a character cut off at the end of a
// piece waits for the next piece.
#pragma once

#include <string>
#include <string_view>

#include "Iconv.h"

namespace QuorvelCli {

template <typename In, typename Out>
class Recoder {
public:
    Recoder(const char* to, const char* from, Out replacement);

    // Appends the conversion of `piece` to `out`.
    void Add(std::basic_string_view<In> piece, std::basic_string<Out>& out);
    // Appends what is left: a character cut off at the end becomes a replacement.
    void Finish(std::basic_string<Out>& out);
    // Whether the start of a cut-off character waits for the next piece.
    bool Carries() const { return !carried_.empty(); }

private:
    void Run(std::basic_string_view<In> input, bool atEnd, std::basic_string<Out>& out);

    Iconv::Converter converter_;
    Out replacement_;
    std::basic_string<In> carried_;  // the start of a character cut off at the end of the last piece
};

extern template class Recoder<char, char16_t>;  // text -> UTF-16
extern template class Recoder<char16_t, char>;  // UTF-16 -> text

}  // namespace QuorvelCli
