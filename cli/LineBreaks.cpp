/*
 * Copies the text between line breaks as it stands and writes one chosen break for each break it
 * meets, keeping a single flag from piece to piece; Finish() must follow the last piece, or a CR
 * held from it is lost.
 */
#include "LineBreaks.h"

namespace QuorvelCli {

template <typename Unit>
void LineBreaks::Add(std::basic_string_view<Unit> piece, std::basic_string<Unit>& out) {
    std::size_t next = 0;
    // An empty piece can't tell whether an LF follows, so the held CR goes on waiting.
    if (heldCarriageReturn_ && !piece.empty()) {
        AppendLineBreak(out);
        heldCarriageReturn_ = false;
        if (piece[0] == '\n') next = 1;
    }
    while (next < piece.size()) {
        std::size_t lineEnd = next;
        while (lineEnd < piece.size() && piece[lineEnd] != '\n' && piece[lineEnd] != '\r') ++lineEnd;
        out.append(piece.substr(next, lineEnd - next));
        if (lineEnd == piece.size()) return;
        if (piece[lineEnd] == '\r' && lineEnd + 1 == piece.size()) {
            heldCarriageReturn_ = true;
            return;
        }
        AppendLineBreak(out);
        // A CR that ends the piece has returned above, so piece[lineEnd + 1] exists here. In
        // "a\r\nb" lineEnd is 1 and next becomes 3.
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
