// What the fuzz targets share: one input split into a key and a text, and a check that stops the run.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace FuzzInput {

struct KeyAndText {
    std::string_view key;
    std::string_view text;
};

// The first byte is the key's length (cut to what follows), then come the key and the text.
inline KeyAndText Split(const std::uint8_t* data, std::size_t size) {
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    if (all.empty()) return {};
    const std::size_t keyLength = std::min<std::size_t>(data[0], all.size() - 1);
    return {all.substr(1, keyLength), all.substr(1 + keyLength)};
}

// A failed check aborts, so libFuzzer keeps the input as a crash artifact.
inline void Require(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "Fuzz check failed: %s\n", what);
    std::abort();
}

}  // namespace FuzzInput
