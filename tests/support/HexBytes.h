// Plain hex encoding for tests and benchmarks: uppercase out, well-formed input assumed.
// Kept apart from the cipher's own hex layer on purpose, so comparisons are independent.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace HexBytes {

inline std::string ToHex(std::string_view bytes) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::string hex(2 * bytes.size(), '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        hex[2 * i] = Digits[byte >> 4];
        hex[2 * i + 1] = Digits[byte & 15];
    }
    return hex;
}

inline std::string ToHex(const std::array<std::uint8_t, 8>& block) {
    return ToHex({reinterpret_cast<const char*>(block.data()), block.size()});
}

inline std::string FromHex(std::string_view hex) {
    auto nibble = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
    std::string bytes(hex.size() / 2, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(nibble(hex[2 * i]) << 4 | nibble(hex[2 * i + 1]));
    return bytes;
}

// "0123456789ABCDEF" -> its 8 bytes.
inline std::array<std::uint8_t, 8> BlockFromHex(std::string_view sixteenDigits) {
    const std::string bytes = FromHex(sixteenDigits);
    std::array<std::uint8_t, 8> block{};
    std::copy_n(bytes.begin(), std::min<std::size_t>(8, bytes.size()), block.begin());
    return block;
}

}  // namespace HexBytes
