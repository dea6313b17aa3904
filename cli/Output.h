// Where the result goes. Nothing of it shows until Commit(): a failed run leaves a file it would
// have replaced untouched and writes nothing to standard output or to a device.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace QuorvelCli {

class Output {
public:
    virtual ~Output() = default;  // without Commit(), drops what was written
    virtual void Write(std::string_view bytes) = 0;
    virtual void Commit() = 0;
    // Standard output, when that is where the result goes (for the input-is-output check).
    virtual bool IsStandardOutput() const { return false; }
};

// The output that -o names (none or "-": standard output). Throws Failure for a target that the
// user may not write, as cp would, a folder, or standard output when it was closed.
//
// - Standard output, and a target that is the same file as standard output (/dev/stdout): the
//   result is held (see HeldOutput) and written to descriptor 1 at Commit().
// - A target that exists and, after following links, is not a regular file (a device, FIFO,
//   socket, terminal): held, then opened (a socket: connected to) and written straight at Commit().
// - Otherwise a regular file, new or replaced whole: the result is built in a file of its own in
//   the target's folder, unnamed where the system has O_TMPFILE (so that not even SIGKILL leaves
//   it behind), flushed to disk (fsync), and given the target's name by Commit() with one rename.
//   It keeps the mode, and where permitted the owner and group, of the file it replaces; a new one
//   gets the usual 0666 less the umask. A symbolic link named as the target that leads to a
//   regular file (or nowhere) is replaced, not followed, and replacing breaks hard links.
std::unique_ptr<Output> OutputTo(const std::optional<std::string>& path);

// A result held until Commit(), then written to `fd` (or, when `fd` is -1, to `path` opened
// then): in memory up to `memoryLimit` bytes, and past that in an unlinked temporary file in
// $TMPDIR (or /tmp), so memory stays bounded whatever the size and nothing is left on disk by a
// run that dies.
std::unique_ptr<Output> HeldOutput(int fd, const std::string& name, std::size_t memoryLimit = 4 << 20);

}  // namespace QuorvelCli
