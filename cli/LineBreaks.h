// Writes every line break (CR LF, a lone CR, a lone LF) one way: as CR LF going into the cipher,
// since the window's text boxes join their lines so, and as LF coming out, as the terminal has
// them. Fed in pieces: a CR at the end of a piece waits to see whether an LF follows.
#pragma once

#include <string>
#include <string_view>

namespace QuorvelCli {

class LineBreaks {
public:
    explicit LineBreaks(std::u16string_view lineBreak) : lineBreak_(lineBreak) {}

    void Add(std::u16string_view piece, std::u16string& out);
    void Finish(std::u16string& out);

private:
    std::u16string lineBreak_;
    bool heldCarriageReturn_ = false;
};

}  // namespace QuorvelCli
