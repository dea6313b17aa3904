/*
 * Opens and closes iconv descriptors and judges encodings by their names. Utf16Name() gives the
 * machine's own byte order, so that char16_t strings can pass through iconv as raw bytes; a Handle
 * owns its descriptor from construction to destruction.
 */
#include "Iconv.h"

#include <bit>
#include <new>
#include <stdexcept>
#include <string_view>

namespace Iconv {

const char* Utf16Name() { return std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE"; }

Handle::Handle(const char* to, const char* from) : descriptor_(iconv_open(to, from)) {
    if (descriptor_ == reinterpret_cast<iconv_t>(-1)) {
        // glibc always has UTF-8 and UTF-16; when their module can't be mapped into memory, iconv_open
        // says EINVAL all the same.
        const auto always = [](std::string_view name) {
            return name == "UTF-8" || name.starts_with("UTF-16");
        };
        if (errno == ENOMEM || (always(to) && always(from))) throw std::bad_alloc();
        throw std::runtime_error(std::string("can't convert from ") + from + " to " + to);
    }
}

bool Knows(const std::string& encoding) {
    for (const bool toUtf16 : {true, false}) {
        const iconv_t descriptor =
            toUtf16 ? iconv_open(Utf16Name(), encoding.c_str()) : iconv_open(encoding.c_str(), Utf16Name());
        // Nothing is left open here: this open failed, and one that worked in the earlier round
        // was closed.
        if (descriptor == reinterpret_cast<iconv_t>(-1)) return false;
        iconv_close(descriptor);
    }
    return true;
}

std::string Normalized(std::string_view encoding) {
    std::string name;
    for (const char c : encoding)
        if (c != '-' && c != '_') name += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return name;
}

std::size_t UnitSize(std::string_view encoding) {
    const std::string name = Normalized(encoding);
    // Prefixes take in the byte-order endings: "utf-16le" becomes "UTF16LE" and gives 2.
    for (const std::string_view wide : {"UTF16", "UCS2", "UNICODE"})
        if (name.starts_with(wide)) return 2;
    for (const std::string_view wider : {"UTF32", "UCS4", "WCHART"})
        if (name.starts_with(wider)) return 4;
    return 1;
}

// Doesn't run when the constructor throws, so there is a descriptor to close.
Handle::~Handle() { iconv_close(descriptor_); }

}  // namespace Iconv
