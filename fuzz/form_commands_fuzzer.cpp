// The form's streamed commands against its whole-view ones, on any text, key and cuts, in every code
// page the program can choose. Byte 0 picks the code page, byte 1 is the key's length (cut to what
// follows), then come the key and the text. The key is read as one unit per byte; the text as UTF-16
// units (pairs of bytes, lone surrogates included) for encrypt, and as one unit per byte for decrypt,
// which also reads encrypt's hex back. The pieces' sizes, 1 to 17 units, come from the input's bytes
// in turn.
//
// Whatever the cuts, a streamed command tells what the whole-view one tells (written, message, not
// cancelled) and gives, when written, the same text; refusing the key, it reads and gives nothing.
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzInput.h"
#include "codepage/CodePageTable.h"
#include "form/FormCommands.h"

namespace {

using FormTexts::Language;
using FuzzInput::Require;

// Pieces of the box, their sizes taken from `sizes` in turn (the last piece may be shorter).
class Cuts {
public:
    Cuts(std::u16string_view box, std::string_view sizes) : box_(box), sizes_(sizes) {}
    FormCommands::TextPieces Pieces() {
        return [this] {
            const std::size_t size =
                sizes_.empty() ? 7 : 1 + static_cast<unsigned char>(sizes_[next_++ % sizes_.size()]) % 17;
            const std::u16string_view piece = box_.substr(at_, size);
            at_ += piece.size();
            ++asked_;
            return piece;
        };
    }
    std::size_t Asked() const { return asked_; }

private:
    std::u16string_view box_;
    std::string_view sizes_;
    std::size_t at_ = 0, next_ = 0, asked_ = 0;
};

// A command's key, code page and piece sizes, and whether the key is refused (as the empty text
// tells: nothing else refuses it).
struct Run {
    std::u16string_view key;
    unsigned codePage;
    std::string_view sizes;
    bool keyRefused;
};

template <class Text, class Outcome>
void RequireSame(const FormCommands::Streamed& streamed, const Text& given, const Outcome& whole,
                 const Run& run, std::size_t asked) {
    Require(streamed.written == whole.written, "written differs from the whole-view command's");
    Require(streamed.message == whole.message, "the message differs from the whole-view command's");
    Require(!streamed.cancelled && !whole.cancelled, "a command ended cancelled unasked");
    Require(whole.written || !whole.message.empty(), "refused without a message");
    if (whole.written) Require(given == whole.text, "the text given differs from the whole-view command's");
    if (run.keyRefused) Require(!whole.written && asked == 0 && given.empty(), "a refused key read or gave");
}

FormCommands::HexOutcome Encrypt(std::u16string_view text, const Run& run) {
    FormCommands::HexOutcome whole = FormCommands::Encrypt(text, run.key, run.codePage, Language::English);
    Cuts cuts(text, run.sizes);
    std::string given;
    const FormCommands::Streamed streamed =
        FormCommands::Encrypt(cuts.Pieces(), text.size(), run.key, run.codePage, Language::English, {},
                              [&](std::string_view hex) { given += hex; });
    RequireSame(streamed, given, whole, run, cuts.Asked());
    return whole;
}

void Decrypt(std::u16string_view hex, const Run& run) {
    const FormCommands::TextOutcome whole =
        FormCommands::Decrypt(hex, run.key, run.codePage, Language::English);
    Cuts cuts(hex, run.sizes);
    std::u16string given;
    const FormCommands::Streamed streamed =
        FormCommands::Decrypt(cuts.Pieces(), hex.size(), run.key, run.codePage, Language::English, {},
                              [&](std::u16string_view text) { given += text; });
    RequireSame(streamed, given, whole, run, cuts.Asked());
}

std::u16string UnitPerByte(std::string_view bytes) { return {bytes.begin(), bytes.end()}; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const unsigned codePage = CodePage::AllPages()[data[0] % CodePage::AllPages().size()].number;
    const FuzzInput::KeyAndText input = FuzzInput::Split(data + 1, size - 1);
    const std::u16string key = UnitPerByte(input.key);

    std::u16string text(input.text.size() / 2, u'\0');
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char16_t>(static_cast<unsigned char>(input.text[2 * i]) |
                                        static_cast<unsigned char>(input.text[2 * i + 1]) << 8);
    const Run run{key, codePage, input.text, !FormCommands::Encrypt(u"", key, codePage).written};
    const FormCommands::HexOutcome hex = Encrypt(text, run);
    if (hex.written) Decrypt(UnitPerByte(hex.text), run);
    Decrypt(UnitPerByte(input.text), Run{key, codePage, input.key, run.keyRefused});
    return 0;
}
