// Random test input from one fixed seed, so that a failing case can be replayed: tests print Seed
// with every failure (SCOPED_TRACE). Mixed into a test fixture, one generator per test.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

class SeededRandom {
protected:
    static constexpr std::uint64_t Seed = 20261215;
    std::mt19937_64 random_{Seed};

    template <std::size_t N>
    std::array<std::uint8_t, N> RandomBytes() {
        std::array<std::uint8_t, N> bytes;
        for (auto& byte : bytes) byte = static_cast<std::uint8_t>(random_());
        return bytes;
    }

    std::vector<std::uint8_t> RandomBytes(std::size_t size) {
        std::vector<std::uint8_t> bytes(size);
        for (auto& byte : bytes) byte = static_cast<std::uint8_t>(random_());
        return bytes;
    }

    // 0 to maxLength bytes of any value.
    std::string RandomText(std::size_t maxLength) {
        std::string text(random_() % (maxLength + 1), '\0');
        for (auto& c : text) c = static_cast<char>(random_());
        return text;
    }
};
