// The key as DES takes it, worked out apart from the cipher for the tests and fuzz targets that
// check the cipher's own fold: key byte j (from 1) added, modulo 256, into slot j mod 8.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace KeyFold {

inline std::array<std::uint8_t, 8> FoldedKey(std::string_view key) {
    std::array<std::uint8_t, 8> slots{};
    for (std::size_t j = 1; j <= key.size(); ++j) slots[j % 8] += static_cast<std::uint8_t>(key[j - 1]);
    return slots;
}

}  // namespace KeyFold
