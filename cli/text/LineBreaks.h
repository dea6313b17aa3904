// Writes every line break (CR LF, a lone CR, a lone LF) one way: as CR LF going into the cipher,
// since the window's text boxes join their lines so, and as LF coming out, as the terminal has
// them. Fed in pieces of bytes or of UTF-16 units, in any mix: a CR at the end of a piece waits
// to see whether an LF follows.
#pragma once

#include <string>
#include <string_view>

namespace QuorvelCli {

class LineBreaks {
public:
    explicit LineBreaks(std::string_view lineBreak) : lineBreak_(lineBreak) {}  // ASCII

    template <typename Unit>
    void Add(std::basic_string_view<Unit> piece, std::basic_string<Unit>& out);
    template <typename Unit>
    void Finish(std::basic_string<Unit>& out);

private:
    template <typename Unit>
    void AppendLineBreak(std::basic_string<Unit>& out) const {
        out.append(lineBreak_.begin(), lineBreak_.end());
    }

    std::string lineBreak_;
    bool heldCarriageReturn_ = false;
};

extern template void LineBreaks::Add(std::string_view, std::string&);
extern template void LineBreaks::Add(std::u16string_view, std::u16string&);
extern template void LineBreaks::Finish(std::string&);
extern template void LineBreaks::Finish(std::u16string&);

}  // namespace QuorvelCli
