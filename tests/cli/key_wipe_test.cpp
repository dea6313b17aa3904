// No copy of the key stays in the heap once the key is converted and dropped: the program's own
// buffers, the conversions' buffers and what iconv keeps between the steps of a conversion. Not
// under AddressSanitizer, whose allocator keeps freed blocks aside as they were.
#include <gtest/gtest.h>
#include <string.h>

#include <array>
#include <cstdio>
#include <cstring>

#include "cli/Secret.h"
#include "cli/text/TextConversion.h"
#include "support/AddressSanitizer.h"

namespace {

using QuorvelCli::Secret;

// How often `needle` occurs in the heap ([heap] in /proc/self/maps).
int TimesInHeap(const void* needle, std::size_t size) {
    std::FILE* maps = std::fopen("/proc/self/maps", "r");
    if (maps == nullptr) return -1;
    int times = 0;
    char line[512];
    while (std::fgets(line, sizeof line, maps) != nullptr) {
        if (std::strstr(line, "[heap]") == nullptr) continue;
        unsigned long start = 0, end = 0;
        if (std::sscanf(line, "%lx-%lx", &start, &end) != 2) continue;
        auto* at = reinterpret_cast<const char*>(start);
        const auto* last = reinterpret_cast<const char*>(end);
        while (const void* found = memmem(at, static_cast<std::size_t>(last - at), needle, size)) {
            ++times;
            at = static_cast<const char*>(found) + 1;
        }
    }
    std::fclose(maps);
    return times;
}

// The key in one encoding, on the stack so that the search doesn't find it.
struct Needle {
    std::array<char, 128> bytes{};
    std::size_t size = 0;
};

template <typename Unit>
Needle NeedleOf(std::initializer_list<Unit> units) {
    Needle needle;
    for (const Unit unit : units) {
        std::memcpy(needle.bytes.data() + needle.size, &unit, sizeof unit);
        needle.size += sizeof unit;
    }
    return needle;
}

TEST(KeyWipe, NoCopyOfTheKeyStaysInTheHeap) {
#ifdef SANITIZED_BUILD
    GTEST_SKIP() << "AddressSanitizer keeps freed blocks aside as they were";
#endif
    // "Zq8Wx中文Kp3Lm9Rt" in each form a conversion on the way may hold.
    const Needle forms[] = {
        NeedleOf<char>(
            {'Z', 'q', '8', 'W', 'x', '\xE4', '\xB8', '\xAD', '\xE6', '\x96', '\x87', 'K', 'p', '3'}),
        NeedleOf<char16_t>({u'Z', u'q', u'8', u'W', u'x', u'中', u'文', u'K', u'p', u'3'}),
        NeedleOf<char32_t>({U'Z', U'q', U'8', U'W', U'x', U'中', U'文', U'K', U'p', U'3'}),
        NeedleOf<char>({'Z', 'q', '8', 'W', 'x', '\xD6', '\xD0', '\xCE', '\xC4', 'K', 'p', '3'}),  // 936
    };
    for (int round = 0; round < 2; ++round) {  // the second time, with iconv's converters known
        Secret typed(64);
        for (const char byte : std::string_view("Zq8Wx\xE4\xB8\xAD\xE6\x96\x87Kp3Lm9Rt")) typed.Append(byte);
        const Secret key(QuorvelCli::KeyToAnsi(typed.View(), "UTF-8", 936));
        ASSERT_EQ(key.Size(), 17u);
    }
    for (const Needle& form : forms) EXPECT_EQ(TimesInHeap(form.bytes.data(), form.size), 0) << form.size;
}

}  // namespace
