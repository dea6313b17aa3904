// The one wrapper around iconv: the handle iconv_open gives, and the loop that converts into a
// string grown as it fills. Away from Windows only.
#pragma once

#include <iconv.h>

#include <cerrno>
#include <string>
#include <string_view>

namespace Iconv {

// UTF-16 in this machine's byte order, with no byte-order mark.
const char* Utf16Name();

// Whether iconv converts between `encoding` and UTF-16, both ways.
bool Knows(const std::string& encoding);

// The name in capitals without '-' and '_': "utf-8", "UTF8" and "UTF-8" name the same encoding.
std::string Normalized(std::string_view encoding);

// The bytes of one code unit of `encoding`: 2 for UTF-16 and UCS-2, 4 for UTF-32 and UCS-4, else 1.
std::size_t UnitSize(std::string_view encoding);

class Handle {
public:
    // Throws std::bad_alloc when out of memory, std::runtime_error when iconv can't convert between them.
    Handle(const char* to, const char* from);
    ~Handle();
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    // Converts from the front of `input` into `out` from unit `used` on, growing `out` whenever it
    // is full; `used` counts the units written. True when all of `input` converted; false where
    // iconv stopped, with errno EILSEQ (input it can't convert) or EINVAL (a sequence cut off at the
    // end), and `input` starting there. A null `input` brings out what the handle holds back in
    // case more input follows.
    template <typename In, typename Out>
    bool Convert(std::basic_string_view<In>* input, std::basic_string<Out>& out, std::size_t& used) {
        char* in = input ? const_cast<char*>(reinterpret_cast<const char*>(input->data())) : nullptr;
        std::size_t inLeft = input ? input->size() * sizeof(In) : 0;
        for (;;) {
            char* const outStart = reinterpret_cast<char*>(out.data());
            char* outNext = outStart + used * sizeof(Out);
            std::size_t outLeft = (out.size() - used) * sizeof(Out);
            // iconv only reads the input, though its parameter isn't const.
            const bool done = iconv(descriptor_, input ? &in : nullptr, &inLeft, &outNext, &outLeft) !=
                              static_cast<std::size_t>(-1);
            used = static_cast<std::size_t>(outNext - outStart) / sizeof(Out);
            if (!done && errno == E2BIG) {
                out.resize(2 * out.size() + 16);
                continue;
            }
            if (input) *input = {reinterpret_cast<const In*>(in), inLeft / sizeof(In)};
            return done;
        }
    }

private:
    iconv_t descriptor_;
};

}  // namespace Iconv
