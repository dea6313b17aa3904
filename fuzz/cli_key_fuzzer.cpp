// The command line's key-file reader on any bytes: the key is the file's bytes less exactly one
// trailing "\n" or "\r\n", nothing else changed. KeyFromFileBytes is checked on the bytes, and
// ReadKeyFile on a file in memory holding them.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzInput.h"
#include "cli/KeySource.h"

namespace {

using FuzzInput::Require;

// The line break a key file's bytes end in: "\r\n", "\n" or none.
std::string_view TrailingLineBreak(std::string_view bytes) {
    if (bytes.size() >= 2 && bytes[bytes.size() - 2] == '\r' && bytes.back() == '\n') return "\r\n";
    if (!bytes.empty() && bytes.back() == '\n') return "\n";
    return "";
}

// One file for the whole run, rewritten for every input; opened again by its path each time.
class MemoryFile {
public:
    MemoryFile() : fd_(memfd_create("key", 0)), path_("/proc/self/fd/" + std::to_string(fd_)) {
        Require(fd_ >= 0, "memfd_create failed");
    }
    const std::string& Holding(std::string_view bytes) {
        Require(ftruncate(fd_, 0) == 0, "ftruncate failed");
        Require(pwrite(fd_, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size()),
                "pwrite failed");
        return path_;
    }

private:
    int fd_;
    std::string path_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view fileBytes(reinterpret_cast<const char*>(data), size);
    const std::string_view lineBreak = TrailingLineBreak(fileBytes);

    const std::string_view key = QuorvelCli::KeyFromFileBytes(fileBytes);
    Require(key.data() == fileBytes.data(), "the key does not start where the file does");
    Require(key.size() + lineBreak.size() == fileBytes.size(),
            "not exactly the one trailing line break dropped");

    static MemoryFile file;
    const QuorvelCli::Secret read = QuorvelCli::ReadKeyFile(file.Holding(fileBytes));
    Require(read.View() == key, "ReadKeyFile gave another key than the file's bytes");
    return 0;
}
