// An open file descriptor, closed with the object, and the read and write loops that every file of
// the command line goes through: a call cut short by a signal (EINTR) is simply made again.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace QuorvelCli {

class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor();
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.Release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int Get() const { return fd_; }
    bool IsOpen() const { return fd_ >= 0; }
    int Release();  // the descriptor, no longer closed by this object
    // Closes it now: a failed close (a write the file system could not finish) throws Failure
    // naming `name`.
    void Close(const std::string& name);

private:
    int fd_ = -1;
};

// One read of up to buffer.size() bytes; 0 at the end. A descriptor set non-blocking that has
// nothing yet is waited on. Throws Failure naming `name`.
std::size_t ReadSome(int fd, std::span<char> buffer, const std::string& name);

// Fills `buffer` as far as the file goes: fewer bytes only at its end.
std::size_t ReadAll(int fd, std::span<char> buffer, const std::string& name);

// Writes all of `bytes`; a descriptor set non-blocking that can't take more yet is waited on.
// Throws Failure naming `name`.
void WriteAll(int fd, std::string_view bytes, const std::string& name);

// Writes all of file `from`, from its start, to `to`.
void CopyAll(int from, const std::string& fromName, int to, const std::string& toName);

}  // namespace QuorvelCli
