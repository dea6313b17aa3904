#include "codepage/WindowsConversion.h"

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "codepage/CodePageTable.h"
#include "codepage/Utf8.h"

namespace WindowsConversion {
namespace {

using CodePage::AllPages;
using CodePage::LeadByteRange;
using CodePage::MeasuredPage;
using CodePage::PageFacts;
using CodePage::PageOf;
using CodePage::WrittenAs;

// A measured page ready to convert: which bytes lead a pair, and what every UTF-16 unit is written as.
class PageConverter {
public:
    explicit PageConverter(const MeasuredPage& page) : page_(page), written_(0x10000, page.defaultBytes) {
        pairRowOf_.fill(NotLead);
        std::uint16_t rows = 0;
        for (const LeadByteRange& range : page.leadBytes)
            for (unsigned lead = range.first; lead <= range.last; ++lead) pairRowOf_[lead] = rows++;

        // Each unit is written as the bytes that read as it, the first single byte or else the first
        // pair (not one the page can't read, which reads as the default character); then the measured
        // units that Windows writes otherwise. The generator makes its list with this same rule.
        std::vector<bool> taken(0x10000);
        const auto take = [&](char16_t unit, std::uint16_t bytes) {
            if (taken[unit]) return;
            taken[unit] = true;
            written_[unit] = bytes;
        };
        for (unsigned byte = 0; byte < 0x100; ++byte)
            if (pairRowOf_[byte] == NotLead) take(page.byteUnits[byte], static_cast<std::uint16_t>(byte));
        for (unsigned lead = 0; lead < 0x100; ++lead) {
            if (pairRowOf_[lead] == NotLead) continue;
            const char16_t* row = page.pairUnits + std::size_t{pairRowOf_[lead]} * 0x100;
            for (unsigned second = 1; second < 0x100; ++second)
                if (row[second] != page.defaultUnit)
                    take(row[second], static_cast<std::uint16_t>(lead << 8 | second));
        }
        for (const WrittenAs& entry : page.writtenOtherwise) written_[entry.unit] = entry.bytes;
    }

    std::string ToAnsi(std::u16string_view text) const {
        std::string bytes(page_.leadBytes.empty() ? text.size() : 2 * text.size(), '\0');
        char* out = bytes.data();
        for (const char16_t unit : text) {
            const std::uint16_t value = written_[unit];
            if (value > 0xFF) *out++ = static_cast<char>(value >> 8);
            *out++ = static_cast<char>(value);
        }
        bytes.resize(static_cast<std::size_t>(out - bytes.data()));
        return bytes;
    }

    std::u16string FromAnsi(std::string_view bytes) const {
        const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
        const auto* const end = in + bytes.size();
        if (page_.leadBytes.empty()) {
            std::u16string text(bytes.size(), u'\0');
            for (char16_t& unit : text) unit = page_.byteUnits[*in++];
            return text;
        }
        // Without branches on the bytes, which in mixed text would go either way at random. A lead
        // byte's entry for a second byte 00 is the default character, and the NUL is then read on its
        // own. A first pass counts the units, so that a big text's result takes no more memory than it
        // needs.
        std::u16string text(UnitsIn(bytes), u'\0');
        char16_t* out = text.data();
        for (; end - in >= 2; ++out) {
            const unsigned first = in[0], second = in[1];
            const std::uint16_t row = pairRowOf_[first];
            const bool lead = row != NotLead;
            *out = lead ? page_.pairUnits[row * 0x100 + second] : page_.byteUnits[first];
            in += 1 + (lead && second != 0);
        }
        if (in != end) *out = pairRowOf_[*in] != NotLead ? page_.defaultUnit : page_.byteUnits[*in];
        return text;
    }

private:
    static constexpr std::uint16_t NotLead = 0xFFFF;

    // How many UTF-16 units the bytes read as: one per byte or pair.
    std::size_t UnitsIn(std::string_view bytes) const {
        const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
        const auto* const end = in + bytes.size();
        std::size_t units = 0;
        for (; end - in >= 2; ++units) in += 1 + (pairRowOf_[in[0]] != NotLead && in[1] != 0);
        return units + static_cast<std::size_t>(end - in);
    }

    const MeasuredPage& page_;
    std::array<std::uint16_t, 0x100> pairRowOf_;  // a lead byte's row in page_.pairUnits, else NotLead
    std::vector<std::uint16_t> written_;          // per UTF-16 unit: one byte, or lead << 8 | second
};

// Each page's converter, built at its first use.
const PageConverter& ConverterOf(const PageFacts& page) {
    struct Slot {
        std::once_flag built;
        std::unique_ptr<const PageConverter> converter;
    };
    static const std::unique_ptr<Slot[]> slots = std::make_unique<Slot[]>(AllPages().size());
    Slot& slot = slots[static_cast<std::size_t>(&page - AllPages().data())];
    std::call_once(slot.built, [&] { slot.converter = std::make_unique<PageConverter>(*page.measured); });
    return *slot.converter;
}

}  // namespace

std::string ToAnsi(std::u16string_view text, unsigned codePage) {
    const PageFacts& page = PageOf(codePage);
    if (page.measured == nullptr) return WindowsUtf8::FromUtf16(text);
    return ConverterOf(page).ToAnsi(text);
}

std::u16string FromAnsi(std::string_view bytes, unsigned codePage) {
    const PageFacts& page = PageOf(codePage);
    if (page.measured == nullptr) return WindowsUtf8::ToUtf16(bytes);
    return ConverterOf(page).FromAnsi(bytes);
}

}  // namespace WindowsConversion
