#include "codepage/IconvRuns.h"

#include <utility>

#include "codepage/Iconv.h"
#include "codepage/Utf16.h"

namespace CodePage {
namespace {

// glibc's own form of characters, UCS-4 in this machine's byte order. iconv converts between it and a
// code page in one step. From UTF-16 it takes two, and the first one reads thousands of characters ahead
// on every call: with a call per unconvertible character, each would cost that much.
constexpr const char* Ucs4 = "WCHAR_T";

// An iconv converter and the output that it writes into.
template <typename Unit>
class ConvertingWriter {
public:
    ConvertingWriter(const char* to, const char* from, std::size_t expectedUnits)
        : converter_(to, from), out_(expectedUnits, Unit{}) {}

    // Converts from the front of `input` as far as iconv can; false where it stops at input that it
    // can't convert, with `input` starting there.
    template <typename In>
    bool Convert(std::basic_string_view<In>& input) {
        return converter_.Convert(&input, out_, used_);
    }

    // Brings out what the converter holds back in case more input follows.
    void Flush() { converter_.Convert<char>(nullptr, out_, used_); }

    void Put(Unit unit) {
        if (used_ == out_.size()) out_.resize(2 * out_.size() + 16);
        out_[used_++] = unit;
    }

    std::basic_string<Unit> Take() && {
        out_.resize(used_);
        return std::move(out_);
    }

private:
    Iconv::Converter converter_;
    std::basic_string<Unit> out_;
    std::size_t used_ = 0;
};

// A surrogate pair becomes one character; a lone surrogate stays as it is, a character that no code page
// has.
std::u32string Ucs4Characters(std::u16string_view text) {
    std::u32string characters;
    characters.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            characters += 0x10000 + ((unit - 0xD800) << 10) + (text[++i] - 0xDC00);
        } else {
            characters += unit;
        }
    }
    return characters;
}

// iconv stops at the start of what it can't read, except glibc's UHC (949), which first steps over the
// bad pair A2 E8. A run that it read up to a bad byte can only end in A2 E8 that way: E8 is no character
// on its own, and A2 E8 is no pair.
bool SteppedOverBadPair(std::string_view iconvName, std::string_view run) {
    return iconvName == "CP949" && run.ends_with("\xA2\xE8");
}

}  // namespace

std::string IconvToAnsi(const char* iconvName, std::u16string_view text) {
    // Most texts hold only characters of the code page: one call from UTF-16 converts them all,
    // with no UCS-4 copy. Only a text with a character that the code page lacks takes the detour.
    {
        std::u16string_view input = text;
        ConvertingWriter<char> writer(iconvName, Iconv::Utf16Name(), 2 * text.size());
        if (writer.Convert(input)) return std::move(writer).Take();
    }
    const std::u32string characters = Ucs4Characters(text);
    std::u32string_view input = characters;
    // Two bytes per UTF-16 unit hold all but UTF-8's three-byte characters.
    ConvertingWriter<char> writer(iconvName, Ucs4, 2 * text.size());
    // glibc's converters to a code page stop at the character that they lack, and hold nothing back.
    while (!writer.Convert(input)) {
        writer.Put('?');
        input.remove_prefix(1);
    }
    return std::move(writer).Take();
}

std::u16string IconvFromAnsi(const char* iconvName, std::string_view bytes) {
    std::string_view input = bytes;
    // At most one UTF-16 unit per byte. Reading needs no detour through UCS-4: here iconv finds the
    // bytes it can't read in its first step, which reads no further than them.
    ConvertingWriter<char16_t> writer(Iconv::Utf16Name(), iconvName, bytes.size());
    for (;;) {
        const char* const runStart = input.data();
        if (writer.Convert(input)) break;
        const std::string_view run(runStart, static_cast<std::size_t>(input.data() - runStart));
        if (!SteppedOverBadPair(iconvName, run)) input.remove_prefix(1);
        // CP1255 and CP1258 hold a letter back in case an accent follows: it comes before the replacement.
        writer.Flush();
        writer.Put(u'\uFFFD');
    }
    writer.Flush();
    return std::move(writer).Take();
}

}  // namespace CodePage
