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
    // The standard stream (0-2) that the result goes to, or -1 (for the input-is-output check).
    virtual int StandardStream() const { return -1; }
    // Whether the result goes into the regular file at `path` (for the key-file-is-output check).
    virtual bool WritesInto(const std::string& path) const = 0;
};

// The output that -o names (none or "-": standard output). The target is opened once, before any
// work, and every later step acts on what was opened, never on the name again. Throws Failure for
// a target that the user may not write, as cp would, a folder, a standard stream that was
// closed, and another user's file in a sticky folder that others may write (/tmp), which the
// kernel's protected_regular rule keeps from the shell's '>' too.
//
// - A target that is one of the program's own standard streams (standard output, /dev/stdout,
//   /dev/stderr, /dev/fd/2, the same file as standard output): the result is held (in memory,
//   past a few MiB in an unlinked temporary file in $TMPDIR or /tmp, so memory stays bounded and a
//   run that dies leaves nothing on disk) and written through that stream at Commit().
// - A target that, after following links, is no regular file (a device, FIFO, socket, terminal):
//   opened now (a socket: connected to), held, written at Commit(); it stays what it is.
// - A new file, or a regular file replaced whole: the result is built in a file of its own in the
//   target's folder, unnamed where the system has O_TMPFILE and /proc (so that not even SIGKILL
//   leaves it behind), else named ".quorvel-cli-XXXXXX" and removed by a failed run or a signal.
//   At Commit() it gets the replaced file's owner, group, mode (without set-user-ID and
//   set-group-ID), access list and other extended attributes (without capabilities), is flushed to disk
//   (fsync) and takes the target's name with one rename. A new file gets the usual 0666 less the umask. A
//   symbolic link named as the target that leads to a regular file (or nowhere) is replaced, not followed,
//   and replacing breaks hard links.
// - A regular file that can't be replaced so (a file mounted on its name, a file in a sticky
//   folder that only its owner may rename, a file whose owner or attributes can't be carried over,
//   a folder that takes no new file): written in place once the whole result is ready, the disk
//   space set aside first, then cut to the result's size, with the signals that end the program
//   held until it is done (SIGKILL or a crash can still leave a mix there). Its owner, mode (less
//   set-user-ID and set-group-ID) and attributes stay as they are.
std::unique_ptr<Output> OutputTo(const std::optional<std::string>& path);

}  // namespace QuorvelCli
