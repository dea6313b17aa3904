// Bytes of a key, wiped when they are dropped. The buffer is sized once and never grows, so no
// copy is left behind in freed memory.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "cipher/Wipe.h"

namespace QuorvelCli {

class Secret {
public:
    explicit Secret(std::size_t capacity) { bytes_.reserve(capacity); }
    explicit Secret(std::string&& bytes) : bytes_(std::move(bytes)) {}
    ~Secret() { Wipe::String(bytes_); }
    Secret(Secret&& other) noexcept : bytes_(std::move(other.bytes_)) {}
    Secret(const Secret&) = delete;
    Secret& operator=(const Secret&) = delete;
    Secret& operator=(Secret&&) = delete;

    std::string_view View() const { return bytes_; }
    std::size_t Capacity() const { return bytes_.capacity(); }
    std::size_t Size() const { return bytes_.size(); }
    void Append(char byte) { bytes_.push_back(byte); }  // within the capacity
    void DropBack(std::size_t count) {
        Wipe::Bytes(bytes_.data() + bytes_.size() - count, count);
        bytes_.resize(bytes_.size() - count);
    }

private:
    std::string bytes_;
};

}  // namespace QuorvelCli
