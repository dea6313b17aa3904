#include "LineBreaks.h"

namespace QuorvelCli {

void LineBreaks::Add(std::u16string_view piece, std::u16string& out) {
    std::size_t next = 0;
    if (heldCarriageReturn_ && !piece.empty()) {
        out += lineBreak_;
        heldCarriageReturn_ = false;
        if (piece[0] == u'\n') next = 1;
    }
    while (next < piece.size()) {
        const std::size_t lineEnd = piece.find_first_of(u"\r\n", next);
        out.append(piece.substr(next, lineEnd - next));
        if (lineEnd == piece.npos) return;
        if (piece[lineEnd] == u'\r' && lineEnd + 1 == piece.size()) {
            heldCarriageReturn_ = true;
            return;
        }
        out += lineBreak_;
        const bool crLf = piece[lineEnd] == u'\r' && piece[lineEnd + 1] == u'\n';
        next = lineEnd + (crLf ? 2 : 1);
    }
}

void LineBreaks::Finish(std::u16string& out) {
    if (heldCarriageReturn_) out += lineBreak_;
    heldCarriageReturn_ = false;
}

}  // namespace QuorvelCli
