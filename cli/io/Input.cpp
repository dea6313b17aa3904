/*
 * Opens the input and reads it through one descriptor, fd_, which is either standard input or
 * borrowed from file_, the owner that closes it. The constructor settles the name for messages and
 * the size, and the two checks against other files rely on that size: having one means a regular
 * file, having none a stream.
 */
#include "Input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "StandardStreams.h"
#include "cli/Errors.h"

namespace QuorvelCli {

Input::Input(const std::optional<std::string>& path) : fd_(STDIN_FILENO), name_("standard input") {
    if (path && path->empty()) throw UsageError("empty file name for the input");
    if (path && *path != "-") {
        file_ = FileDescriptor(open(path->c_str(), O_RDONLY | O_CLOEXEC));
        if (!file_.IsOpen()) ThrowSystemError(*path);
        fd_ = file_.Get();
        name_ = *path;
    } else if (WasClosed(STDIN_FILENO)) {
        throw Failure("standard input is closed: give a file to read");
    }
    struct stat status {};
    // /dev/stdin when standard input was closed: that is what it is.
    if (fstat(fd_, &status) == 0 && file_.IsOpen() && WasClosed(StandardStreamOf(status)))
        throw Failure(name_ + ": " + StandardStreamName(StandardStreamOf(status)) + " is closed");
    // status starts zeroed, so after a failed fstat this sees no regular file and size_ stays
    // empty.
    if (S_ISREG(status.st_mode)) size_ = static_cast<std::uint64_t>(status.st_size);
    if (size_) posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
}

bool Input::FeedsOn(int fd) const {
    struct stat in {
    }, out{};
    if (!size_ || fstat(fd_, &in) != 0 || fstat(fd, &out) != 0) return false;
    if (!S_ISREG(out.st_mode) || !SameFile(in, out)) return false;
    const int flags = fcntl(fd, F_GETFL);
    const off_t at = lseek(fd, 0, SEEK_CUR);
    // For an input of 100 bytes, place 40 counts and place 100 doesn't, unless fd appends.
    return (flags != -1 && (flags & O_APPEND) != 0) || (at >= 0 && static_cast<std::uint64_t>(at) < *size_);
}

bool Input::SharesStreamWith(const std::string& path) const {
    struct stat in {
    }, other{};
    return !size_ && fstat(fd_, &in) == 0 && stat(path.c_str(), &other) == 0 && SameFile(in, other);
}

std::size_t Input::Read(std::span<char> buffer) { return ReadAll(fd_, buffer, name_); }

}  // namespace QuorvelCli
