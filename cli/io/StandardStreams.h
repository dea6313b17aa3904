// Standard input, output and error as the program found them. A descriptor 0-2 that was closed
// is opened at start-up on an empty file of its own, so that no file the program opens later takes
// its number (a temporary file as descriptor 1 would receive the result, as descriptor 2 the
// messages) and a name that leads to it (/dev/stdout) is known for what it is; what was closed is
// remembered, so that input or a result meant for it is an error, not a loss.
#pragma once

#include <sys/stat.h>

namespace QuorvelCli {

// Call first thing in main(). Returns false when a closed descriptor can't be filled.
bool OpenClosedStandardStreams();

// Whether descriptor `fd` (0, 1 or 2) was closed when the program started.
bool WasClosed(int fd);

// "standard input", "standard output", "standard error" for 0, 1, 2.
const char* StandardStreamName(int fd);

// Whether two files' status names the same file (device and inode).
inline bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The standard stream (output, error, input: the first that matches) that is the same file as
// `file`, or -1.
int StandardStreamOf(const struct stat& file);

}  // namespace QuorvelCli
