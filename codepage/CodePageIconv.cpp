// Away from Windows: the code page in force, from the locale variables, and the conversions. The
// single-byte code pages convert by table, the others with glibc's iconv.
#include <cstdlib>
#include <map>

#include "codepage/CodePage.h"
#include "codepage/CodePageTable.h"
#include "codepage/IconvRuns.h"
#include "codepage/SingleByteTable.h"
#include "codepage/Utf16.h"

namespace CodePage {
namespace {

// A single-byte page that doesn't compose converts by a table of what iconv reads each byte as.
bool ByTable(const PageFacts& page) { return page.kind == Kind::SingleByte && !page.composes; }

std::string AllBytes() {
    std::string bytes(0x100, '\0');
    for (std::size_t value = 0; value < bytes.size(); ++value) bytes[value] = static_cast<char>(value);
    return bytes;
}

// Built all at once at first use (thread-safely), then never changed.
const SingleByteTable& TableOf(const PageFacts& page) {
    static const std::map<unsigned, SingleByteTable> tables = [] {
        std::map<unsigned, SingleByteTable> built;
        for (const PageFacts& row : AllPages())
            if (ByTable(row)) built.try_emplace(row.number, IconvFromAnsi(row.iconvName, AllBytes()));
        return built;
    }();
    return tables.at(page.number);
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
    const PageFacts& page = PageOf(codePage);
    if (IsAscii(text)) return std::string(text.begin(), text.end());  // each unit is its own byte
    if (ByTable(page)) return TableOf(page).ToAnsi(text);
    return IconvToAnsi(page.iconvName, text);
}

std::u16string FromAnsi(std::string_view bytes, unsigned codePage) {
    const PageFacts& page = PageOf(codePage);
    if (IsAscii(bytes)) return std::u16string(bytes.begin(), bytes.end());  // each byte is its own unit
    if (ByTable(page)) return TableOf(page).FromAnsi(bytes);
    return IconvFromAnsi(page.iconvName, bytes);
}

}  // namespace CodePage
