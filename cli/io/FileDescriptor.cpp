#include "FileDescriptor.h"

#include <poll.h>
#include <sys/sendfile.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "cli/Errors.h"

namespace QuorvelCli {

FileDescriptor::~FileDescriptor() {
    if (fd_ >= 0) close(fd_);
}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) close(fd_);
        fd_ = other.Release();
    }
    return *this;
}

int FileDescriptor::Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

void FileDescriptor::Close(const std::string& name) {
    // Not made again after EINTR: on Linux the descriptor is gone whatever close() answers.
    if (fd_ >= 0 && close(Release()) != 0) ThrowSystemError(name);
}

namespace {

// A descriptor set non-blocking (by whoever shares it) is waited on until it can go on.
void WaitUntilReady(int fd, short events, const std::string& name) {
    pollfd ready{fd, events, 0};
    if (poll(&ready, 1, -1) < 0 && errno != EINTR) ThrowSystemError(name);
}

}  // namespace

std::size_t ReadSome(int fd, std::span<char> buffer, const std::string& name) {
    for (;;) {
        const ssize_t got = read(fd, buffer.data(), buffer.size());
        if (got >= 0) return static_cast<std::size_t>(got);
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            WaitUntilReady(fd, POLLIN, name);
            continue;
        }
        if (errno != EINTR) ThrowSystemError(name);
    }
}

std::size_t ReadAll(int fd, std::span<char> buffer, const std::string& name) {
    std::size_t filled = 0;
    while (filled < buffer.size()) {
        const std::size_t got = ReadSome(fd, buffer.subspan(filled), name);
        if (got == 0) break;
        filled += got;
    }
    return filled;
}

void WriteAll(int fd, std::string_view bytes, const std::string& name) {
    while (!bytes.empty()) {
        const ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            WaitUntilReady(fd, POLLOUT, name);
            continue;
        }
        if (written < 0) ThrowSystemError(name);
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

void CopyAll(int from, const std::string& fromName, int to, const std::string& toName) {
    if (lseek(from, 0, SEEK_SET) != 0) ThrowSystemError(fromName);
    // Inside the kernel where it can (sendfile: one copy fewer, no buffer of ours); else, from where
    // that stopped, through a buffer (which also waits for a non-blocking target).
    for (;;) {
        const ssize_t sent = sendfile(to, from, nullptr, std::size_t{1} << 30);
        if (sent > 0 || (sent < 0 && errno == EINTR)) continue;
        if (sent == 0) return;
        if (errno == EINVAL || errno == ENOSYS || errno == EAGAIN) break;  // not between these two
        ThrowSystemError(toName);
    }
    std::vector<char> piece(1 << 18);
    while (const std::size_t got = ReadSome(from, piece, fromName))
        WriteAll(to, std::string_view(piece.data(), got), toName);
}

}  // namespace QuorvelCli
