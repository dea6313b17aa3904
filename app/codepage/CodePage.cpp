// The locale's code page (on every platform), and away from Windows the code page in force and the
// conversions through glibc's iconv. The Windows side is in CodePageWindows.cpp.
#include "CodePage.h"

#include <ranges>
#include <utility>

#ifndef _WIN32
#include <iconv.h>

#include <bit>
#include <cerrno>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <type_traits>
#endif

namespace CodePage {
namespace {

// Windows' ANSI code page by POSIX locale name. A pattern "language", "language_TERRITORY" or
// "language@modifier" matches a locale name that has those parts. The first matching pattern wins, so
// the territory and script exceptions come first; a locale that matches none gets 1252.
struct LocaleRow {
    unsigned codePage;
    std::string_view patterns;
};
constexpr LocaleRow LocaleTable[] = {
    // Exceptions to the language rows further down
    {950, "zh_TW zh_HK zh_MO"},                     // Traditional Chinese
    {1250, "sr@latin sr_ME"},                       // Serbian in Latin script (glibc's sr_ME is Latin)
    {1251, "az@cyrillic bs@cyrillic uz@cyrillic"},  // these in Cyrillic script
    {1256, "az_IR pa_PK"},                          // South Azerbaijani and Punjabi in Arabic script
    // Languages
    {936, "zh"},  // Simplified Chinese: China, Singapore and a bare "zh"
    {932, "ja"},
    {949, "ko"},
    {874, "th"},
    {1250, "pl cs sk hu sl hr bs ro sq tk szl"},                        // Central European, Latin script
    {1251, "ru uk be bg mk sr kk ky tg mn ba tt sah cv os ce ab mhr"},  // Cyrillic script
    {1253, "el"},
    {1254, "tr az uz ku crh"},  // Turkish, and languages written with its letters
    {1255, "he iw yi"},
    {1256, "ar fa ur ps ug ckb"},  // Arabic script
    {1257, "lt lv et ltg sgs"},    // Baltic
    {1258, "vi"},
};
constexpr unsigned WesternCodePage = 1252;

struct LocaleName {
    std::string_view language;
    std::string_view territory;
    std::string_view modifier;
};

// "sr_RS.UTF-8@latin" -> {"sr", "RS", "latin"}; the codeset is dropped.
LocaleName Split(std::string_view name) {
    LocaleName parts;
    if (const auto at = name.find('@'); at != name.npos) {
        parts.modifier = name.substr(at + 1);
        name = name.substr(0, at);
    }
    name = name.substr(0, name.find('.'));
    if (const auto underscore = name.find('_'); underscore != name.npos) {
        parts.territory = name.substr(underscore + 1);
        name = name.substr(0, underscore);
    }
    parts.language = name;
    return parts;
}

bool Matches(std::string_view pattern, const LocaleName& locale) {
    const LocaleName wanted = Split(pattern);
    return wanted.language == locale.language &&
           (wanted.territory.empty() || wanted.territory == locale.territory) &&
           (wanted.modifier.empty() || wanted.modifier == locale.modifier);
}

}  // namespace

unsigned ForLocale(std::string_view posixLocaleName) {
    const LocaleName locale = Split(posixLocaleName);
    for (const LocaleRow& row : LocaleTable) {
        for (const auto pattern : std::views::split(row.patterns, ' '))
            if (Matches(std::string_view(pattern.begin(), pattern.end()), locale)) return row.codePage;
    }
    return WesternCodePage;
}

Choice ForEnvironment(const char* lcAll, const char* lcCtype, const char* lang) {
    const std::pair<const char*, const char*> variables[] = {
        {"LC_ALL", lcAll}, {"LC_CTYPE", lcCtype}, {"LANG", lang}};
    for (const auto& [name, value] : variables) {
        if (value != nullptr && *value != '\0')
            return {ForLocale(value), "from locale " + std::string(value) + " (" + name + ")"};
    }
    return {WesternCodePage, "C/POSIX locale (no LC_ALL, LC_CTYPE or LANG set)"};
}

}  // namespace CodePage

#ifndef _WIN32

namespace CodePage {
namespace {

// The glibc iconv converter for each code page, the one that follows Windows' table most closely.
// Each of them maps bytes 0x00-0x7F to U+0000-U+007F and back, one to one (checked with iconv for
// every row), which the ASCII shortcut of ToAnsi and FromAnsi relies on. The Windows-125x pages go
// by their own names; of those, glibc's CP1255 and CP1258 join a letter and a following accent into
// one character when reading, and split such characters when writing.
constexpr std::pair<unsigned, const char*> IconvNames[] = {
    {874, "CP874"},  // = IBM874: TIS-620 with Windows' additions (euro sign, quotes, dashes)
    {932, "CP932"},  // Microsoft's Shift_JIS (WINDOWS-31J), not SHIFT_JIS: ~ and \ stay ASCII
    {936, "CP936"},  // = GBK, with the euro sign at 0x80 as Windows has it; GB18030 would write
                     // four-byte codes for characters that Windows replaces with "?"
    {949, "CP949"},  // = UHC: EUC-KR plus the other 8822 Hangul syllables
    {950, "CP950"},  // = BIG5 with the euro sign and the ETEN extensions; BIG5-HKSCS has far more
                     // characters than Windows' 950
    {1250, "CP1250"},
    {1251, "CP1251"},
    {1252, "CP1252"},
    {1253, "CP1253"},
    {1254, "CP1254"},
    {1255, "CP1255"},
    {1256, "CP1256"},
    {1257, "CP1257"},
    {1258, "CP1258"},
    {Utf8, "UTF-8"},
};

const char* IconvName(unsigned codePage) {
    for (const auto& [number, name] : IconvNames)
        if (number == codePage) return name;
    throw std::invalid_argument("unknown code page " + std::to_string(codePage));
}

// UTF-16 in this machine's byte order, with no byte-order mark.
constexpr const char* Utf16 = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";

class Converter {
public:
    Converter(const char* to, const char* from) : descriptor_(iconv_open(to, from)) {
        if (descriptor_ == reinterpret_cast<iconv_t>(-1)) {
            if (errno == ENOMEM) throw std::bad_alloc();
            throw std::runtime_error(std::string("iconv can't convert from ") + from + " to " + to);
        }
    }
    ~Converter() { iconv_close(descriptor_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    iconv_t Descriptor() const { return descriptor_; }

private:
    iconv_t descriptor_;
};

// Converts `input` with iconv. Where iconv stops at input it can't convert, writes `replacement`; when
// it is still stuck there on the next try, steps over the first badLength(rest of input) bytes.
template <typename Unit>
std::basic_string<Unit> Convert(const char* to, const char* from, std::string_view input, Unit replacement,
                                std::size_t (*badLength)(std::string_view rest)) {
    const Converter converter(to, from);
    // One output unit per input byte is enough for every conversion but UTF-8's three-byte
    // characters: two bytes per UTF-16 unit for the double-byte pages, and at most one UTF-16 unit
    // per byte when reading. Growing by doubling keeps the rare rest linear.
    std::basic_string<Unit> out(input.size(), Unit{});
    std::size_t used = 0;
    const auto grow = [&out] { out.resize(2 * out.size() + 16); };

    // Runs iconv over the input left (or, with no input, brings out what the converter still holds
    // back); false when it stops at input it can't convert.
    const auto run = [&](char** in, std::size_t* inLeft) {
        for (;;) {
            char* const outStart = reinterpret_cast<char*>(out.data());
            char* outNext = outStart + used * sizeof(Unit);
            std::size_t outLeft = (out.size() - used) * sizeof(Unit);
            const bool done =
                iconv(converter.Descriptor(), in, inLeft, &outNext, &outLeft) != static_cast<std::size_t>(-1);
            used = static_cast<std::size_t>(outNext - outStart) / sizeof(Unit);
            if (done) return true;
            if (errno != E2BIG) return false;  // EILSEQ, or EINVAL for a sequence cut off at the end
            grow();
        }
    };

    char* in = const_cast<char*>(input.data());  // iconv only reads it, though its parameter isn't const
    std::size_t inLeft = input.size();
    // iconv stops at the start of what it can't convert, and is stuck there when asked again, except
    // glibc's UHC (949), which stops after the bad pair A2 E8 and so can go on at once.
    const char* replacedAt = nullptr;
    while (!run(&in, &inLeft)) {
        if (in == replacedAt) {
            const std::size_t skipped = badLength({in, inLeft});
            in += skipped;
            inLeft -= skipped;
            continue;
        }
        // CP1255 and CP1258 hold a letter back in case an accent follows: it comes before the replacement.
        run(nullptr, nullptr);
        if (used == out.size()) grow();
        out[used++] = replacement;
        replacedAt = in;
    }
    run(nullptr, nullptr);
    out.resize(used);
    return out;
}

// The UTF-16 character at the front, in bytes: a surrogate pair is one character, a lone surrogate too.
std::size_t FirstCharacterBytes(std::string_view rest) {
    const std::u16string_view units(reinterpret_cast<const char16_t*>(rest.data()), rest.size() / 2);
    const auto isHigh = [](char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; };
    const auto isLow = [](char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; };
    const bool pair = units.size() >= 2 && isHigh(units[0]) && isLow(units[1]);
    return (pair ? 2 : 1) * sizeof(char16_t);
}

std::size_t OneByte(std::string_view) { return 1; }

template <typename Unit>
bool IsAscii(std::basic_string_view<Unit> text) {
    // No early exit, so that the loop vectorises.
    std::make_unsigned_t<Unit> allBits = 0;
    for (const Unit unit : text) allBits |= static_cast<std::make_unsigned_t<Unit>>(unit);
    return allBits < 0x80;
}

const Choice& ActiveChoice() {
    static const Choice choice =
        ForEnvironment(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG"));
    return choice;
}

}  // namespace

unsigned Active() { return ActiveChoice().codePage; }

std::string ActiveReason() { return ActiveChoice().reason; }

std::string ToAnsi(std::u16string_view text, unsigned codePage) {
    const char* const name = IconvName(codePage);
    if (IsAscii(text)) return std::string(text.begin(), text.end());  // each unit is its own byte
    const std::string_view bytes(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(char16_t));
    return Convert(name, Utf16, bytes, '?', FirstCharacterBytes);
}

std::u16string FromAnsi(std::string_view bytes, unsigned codePage) {
    const char* const name = IconvName(codePage);
    if (IsAscii(bytes)) return std::u16string(bytes.begin(), bytes.end());  // each byte is its own unit
    return Convert(Utf16, name, bytes, u'\uFFFD', OneByte);
}

}  // namespace CodePage

#endif  // !_WIN32
