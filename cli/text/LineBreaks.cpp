#include "LineBreaks.h"

#include <algorithm>

namespace QuorvelCli {

namespace {

// Where the next `unit` stands at or after `from`, or the piece's end. For bytes this is memchr.
template <typename Unit>
std::size_t Next(std::basic_string_view<Unit> piece, Unit unit, std::size_t from) {
    return std::min(piece.find(unit, from), piece.size());
}

}  // namespace

template <typename Unit>
void LineBreaks::Add(std::basic_string_view<Unit> piece, std::basic_string<Unit>& out) {
    std::size_t next = 0;
    if (heldCarriageReturn_ && !piece.empty()) {
        AppendLineBreak(out);
        heldCarriageReturn_ = false;
        if (piece[0] == '\n') next = 1;
    }
    // The next LF and CR from `next` on, each looked for again only once passed, so that every
    // unit is searched once for each whatever the mix of line breaks.
    std::size_t lf = Next(piece, Unit{'\n'}, next), cr = Next(piece, Unit{'\r'}, next);
    while (next < piece.size()) {
        if (lf < next) lf = Next(piece, Unit{'\n'}, next);
        if (cr < next) cr = Next(piece, Unit{'\r'}, next);
        const std::size_t lineEnd = std::min(lf, cr);
        out.append(piece.substr(next, lineEnd - next));
        if (lineEnd == piece.size()) return;
        if (piece[lineEnd] == '\r' && lineEnd + 1 == piece.size()) {
            heldCarriageReturn_ = true;
            return;
        }
        AppendLineBreak(out);
        const bool crLf = piece[lineEnd] == '\r' && piece[lineEnd + 1] == '\n';
        next = lineEnd + (crLf ? 2 : 1);
    }
}

template <typename Unit>
void LineBreaks::Finish(std::basic_string<Unit>& out) {
    if (heldCarriageReturn_) AppendLineBreak(out);
    heldCarriageReturn_ = false;
}

template void LineBreaks::Add(std::string_view, std::string&);
template void LineBreaks::Add(std::u16string_view, std::u16string&);
template void LineBreaks::Finish(std::string&);
template void LineBreaks::Finish(std::u16string&);

}  // namespace QuorvelCli
