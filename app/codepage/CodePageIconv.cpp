// Away from Windows: the code page in force, from the locale variables, and the conversions. The
// single-byte code pages convert by table, the others with glibc's iconv.
#include <cstdlib>
#include <stdexcept>
#include <type_traits>

#include "CodePage.h"
#include "IconvRuns.h"
#include "SingleByteTable.h"

namespace CodePage {
namespace {

// Built at first use from what iconv reads each byte as.
template <unsigned codePage>
const SingleByteTable& TableOf();

struct Page {
    unsigned codePage;
    const char* iconvName;
    const SingleByteTable& (*table)();  // null: iconv converts
};

// For each code page, the glibc iconv converter that follows Windows' table most closely. Each of them
// maps bytes 0x00-0x7F to U+0000-U+007F and back, one to one (checked with iconv for every row), which
// the ASCII shortcut of ToAnsi and FromAnsi relies on. The Windows-125x pages go by their own names.
// glibc's CP1255 and CP1258 join a letter and a following accent into one character when reading, and
// split such characters when writing, which no table of single bytes can do: iconv converts them.
constexpr Page Pages[] = {
    {874, "CP874", TableOf<874>},  // = IBM874: TIS-620 with Windows' additions (euro sign, quotes, dashes)
    {932, "CP932", nullptr},       // Microsoft's Shift_JIS (WINDOWS-31J), not SHIFT_JIS: ~ and \ stay ASCII
    {936, "CP936", nullptr},       // = GBK, with the euro sign at 0x80 as Windows has it; GB18030 would
                                   // write four-byte codes for characters that Windows replaces with "?"
    {949, "CP949", nullptr},       // = UHC: EUC-KR plus the other 8822 Hangul syllables
    {950, "CP950", nullptr},       // = BIG5 with the euro sign and the ETEN extensions; BIG5-HKSCS has
                                   // far more characters than Windows' 950
    {1250, "CP1250", TableOf<1250>},
    {1251, "CP1251", TableOf<1251>},
    {1252, "CP1252", TableOf<1252>},
    {1253, "CP1253", TableOf<1253>},
    {1254, "CP1254", TableOf<1254>},
    {1255, "CP1255", nullptr},
    {1256, "CP1256", TableOf<1256>},
    {1257, "CP1257", TableOf<1257>},
    {1258, "CP1258", nullptr},
    {Utf8, "UTF-8", nullptr},
};

const Page& PageOf(unsigned codePage) {
    for (const Page& page : Pages)
        if (page.codePage == codePage) return page;
    throw std::invalid_argument("unknown code page " + std::to_string(codePage));
}

std::string AllBytes() {
    std::string bytes(0x100, '\0');
    for (std::size_t value = 0; value < bytes.size(); ++value) bytes[value] = static_cast<char>(value);
    return bytes;
}

template <unsigned codePage>
const SingleByteTable& TableOf() {
    static const SingleByteTable table(IconvFromAnsi(PageOf(codePage).iconvName, AllBytes()));
    return table;
}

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
    const Page& page = PageOf(codePage);
    if (IsAscii(text)) return std::string(text.begin(), text.end());  // each unit is its own byte
    if (page.table != nullptr) return page.table().ToAnsi(text);
    return IconvToAnsi(page.iconvName, text);
}

std::u16string FromAnsi(std::string_view bytes, unsigned codePage) {
    const Page& page = PageOf(codePage);
    if (IsAscii(bytes)) return std::u16string(bytes.begin(), bytes.end());  // each byte is its own unit
    if (page.table != nullptr) return page.table().FromAnsi(bytes);
    return IconvFromAnsi(page.iconvName, bytes);
}

}  // namespace CodePage
