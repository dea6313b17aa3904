// "U+4E2D U+6587": UTF-16 units written out, for test names and failure messages.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

inline std::string CodePoints(std::u16string_view text) {
    std::string out;
    for (const char16_t unit : text) {
        char buffer[8];
        std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(unit));
        out += out.empty() ? "" : " ";
        out += buffer;
    }
    return out;
}
