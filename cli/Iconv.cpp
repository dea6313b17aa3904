/*
 * Wraps iconv descriptors: a Converter owns one for its lifetime, while Knows opens and closes
 * them just to test an encoding.
 */
#include "Iconv.h"

#include <bit>
#include <new>
#include <stdexcept>

namespace Iconv {

// Naming the byte order keeps iconv from writing a byte order mark, as plain "UTF-16" can.
const char* Utf16Name() { return std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE"; }

Converter::Converter(const char* to, const char* from) : descriptor_(iconv_open(to, from)) {
    if (descriptor_ == reinterpret_cast<iconv_t>(-1)) {
        // Running out of memory is kept apart from an unsupported pair of encodings.
        if (errno == ENOMEM) throw std::bad_alloc();
        throw std::runtime_error(std::string("can't convert from ") + from + " to " + to);
    }
}

// Both directions must open, since an encoding may be convertible one way only.
bool Knows(const std::string& encoding) {
    for (const bool toUtf16 : {true, false}) {
        const iconv_t descriptor =
            toUtf16 ? iconv_open(Utf16Name(), encoding.c_str()) : iconv_open(encoding.c_str(), Utf16Name());
        if (descriptor == reinterpret_cast<iconv_t>(-1)) return false;
        iconv_close(descriptor);
    }
    return true;
}

Converter::~Converter() { iconv_close(descriptor_); }

}  // namespace Iconv
