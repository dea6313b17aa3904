// The input: a file, or standard input for none or "-".
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "FileDescriptor.h"

namespace QuorvelCli {

class Input {
public:
    explicit Input(const std::optional<std::string>& path);

    // Fills `buffer` as far as the input goes; fewer bytes only at the end.
    std::size_t Read(std::span<char> buffer);
    std::optional<std::uint64_t> Size() const { return size_; }  // known for regular files
    const std::string& Name() const { return name_; }

    // Whether writing to `fd` would add to this input while it is read: `fd` is the same regular
    // file, open for appending or at a place before the input's end (as cat judges it).
    bool FeedsOn(int fd) const;
    // Whether the file at `path` is this input's own stream of bytes (a pipe, terminal or socket,
    // such as /dev/stdin), which reading it would take from the input. A regular file opened again
    // is read from its start, apart from this input.
    bool SharesStreamWith(const std::string& path) const;

private:
    FileDescriptor file_;  // the named file; none for standard input
    int fd_;
    std::string name_;
    std::optional<std::uint64_t> size_;
};

}  // namespace QuorvelCli
