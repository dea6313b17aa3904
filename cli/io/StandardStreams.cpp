#include "StandardStreams.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>

namespace QuorvelCli {
namespace {

constexpr const char* Names[] = {"standard input", "standard output", "standard error"};
bool Closed[3] = {};

}  // namespace

bool OpenClosedStandardStreams() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        Closed[fd] = true;
        // The lowest free number: fd itself, since those below it are open by now. An empty file in
        // memory rather than /dev/null, so that -o /dev/stdout can be told from -o /dev/null.
        int filled = memfd_create(Names[fd], 0);
        if (filled < 0) filled = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (filled != fd) return false;
    }
    return true;
}

bool WasClosed(int fd) { return fd >= 0 && fd <= 2 && Closed[fd]; }

const char* StandardStreamName(int fd) { return Names[fd]; }

int StandardStreamOf(const struct stat& file) {
    for (const int fd : {STDOUT_FILENO, STDERR_FILENO, STDIN_FILENO}) {
        struct stat stream {};
        if (fstat(fd, &stream) == 0 && SameFile(stream, file)) return fd;
    }
    return -1;
}

}  // namespace QuorvelCli
