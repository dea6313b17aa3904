/*
 * Reads from a file or standard input through a plain descriptor, closing it at the end only if it
 * was opened here. A size is recorded just for regular files, and both the read-ahead hint and
 * FeedsOn depend on it.
 */
#include "Input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "Errors.h"
#include "StandardStreams.h"

namespace QuorvelCli {

Input::Input(const std::optional<std::string>& path)
    : fd_(STDIN_FILENO), owned_(false), name_("standard input") {
    if (path && *path != "-") {
        fd_ = open(path->c_str(), O_RDONLY | O_CLOEXEC);
        // Throws before owned_ is set, so a descriptor that failed to open is never closed.
        if (fd_ < 0) ThrowSystemError(*path);
        owned_ = true;
        name_ = *path;
    } else if (WasClosed(STDIN_FILENO)) {
        throw Failure("standard input is closed: give a file to read");
    }
    struct stat status {};
    if (fstat(fd_, &status) == 0 && S_ISREG(status.st_mode))
        size_ = static_cast<std::uint64_t>(status.st_size);
    if (size_) posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
}

// Tells whether writing to fd could change what is still to be read: both must be the same regular
// file, by device and inode, so a different path or a link doesn't hide it.
bool Input::FeedsOn(int fd) const {
    struct stat in {
    }, out{};
    if (!size_ || fstat(fd_, &in) != 0 || fstat(fd, &out) != 0) return false;
    if (!S_ISREG(out.st_mode) || in.st_dev != out.st_dev || in.st_ino != out.st_ino) return false;
    const int flags = fcntl(fd, F_GETFL);
    const off_t at = lseek(fd, 0, SEEK_CUR);
    // Appending always counts; otherwise the write position must lie before the input's end, as 0
    // does in a file of 100 bytes.
    return (flags != -1 && (flags & O_APPEND) != 0) || (at >= 0 && static_cast<std::uint64_t>(at) < *size_);
}

Input::~Input() {
    if (owned_) close(fd_);
}

// Keeps reading until the buffer is full, because pipes and terminals return short reads. A count
// below the buffer's size therefore means the end of the input, which ForEachPiece relies on to
// stop.
std::size_t Input::Read(std::span<char> buffer) {
    std::size_t filled = 0;
    while (filled < buffer.size()) {
        const ssize_t got = read(fd_, buffer.data() + filled, buffer.size() - filled);
        // A signal interrupted the call before any data arrived, so it is simply repeated.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) ThrowSystemError(name_);
        if (got == 0) break;
        filled += static_cast<std::size_t>(got);
    }
    return filled;
}

}  // namespace QuorvelCli
