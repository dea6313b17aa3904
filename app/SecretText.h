// SecretText — UTF-16 text that leaves no copy behind in memory: every buffer it gives up (when it
// grows, shrinks or is destroyed) is wiped first, and what an edit moves out of use is wiped too.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "cipher/Wipe.h"

class SecretText {
public:
    SecretText() { text_.reserve(InitialCapacity); }  // never in the string object itself
    ~SecretText() { Wipe::Bytes(text_.data(), text_.capacity() * sizeof(char16_t)); }
    SecretText(const SecretText&) = delete;
    SecretText& operator=(const SecretText&) = delete;

    std::u16string_view View() const { return text_; }
    std::size_t Size() const { return text_.size(); }

    // Replaces `count` characters from `at` with `with`.
    void Replace(std::size_t at, std::size_t count, std::u16string_view with) {
        const std::size_t before = text_.size();
        text_.replace(at, count, with);
        if (text_.size() < before)
            Wipe::Bytes(text_.data() + text_.size(), (before - text_.size()) * sizeof(char16_t));
    }
    void Clear() { Replace(0, text_.size(), {}); }

private:
    // Wipes each buffer before giving it back. The standard library names an allocator's members.
    // NOLINTBEGIN(readability-identifier-naming)
    template <class T>
    struct WipingAllocator {
        using value_type = T;
        WipingAllocator() = default;
        template <class U>
        WipingAllocator(const WipingAllocator<U>&) noexcept {}
        T* allocate(std::size_t n) { return std::allocator<T>().allocate(n); }
        void deallocate(T* memory, std::size_t n) noexcept {
            Wipe::Bytes(memory, n * sizeof(T));
            std::allocator<T>().deallocate(memory, n);
        }
        bool operator==(const WipingAllocator&) const noexcept { return true; }
    };
    // NOLINTEND(readability-identifier-naming)
    static constexpr std::size_t InitialCapacity = 64;

    std::basic_string<char16_t, std::char_traits<char16_t>, WipingAllocator<char16_t>> text_;
};
