// Wiping secrets (keys, subkeys, plaintext copies) from memory before it is freed or reused, in a
// way the compiler may not leave out as a dead store.
#pragma once

#include <cstddef>
#include <span>
#include <string>

namespace Wipe {

inline void Bytes(void* memory, std::size_t size) noexcept {
    volatile auto* bytes = static_cast<volatile unsigned char*>(memory);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = 0;
}

template <typename T, std::size_t N>
void Span(std::span<T, N> values) noexcept {
    Bytes(values.data(), values.size_bytes());
}

// The whole buffer, up to its capacity: what a string held before it shrank is there too.
template <typename Unit>
void String(std::basic_string<Unit>& text) noexcept {
    Bytes(text.data(), text.capacity() * sizeof(Unit));
}

}  // namespace Wipe
