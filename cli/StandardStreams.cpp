#include "StandardStreams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace QuorvelCli {
namespace {

bool Closed[3] = {};

}  // namespace

bool OpenClosedStandardStreams() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        Closed[fd] = true;
        // The lowest free number: fd itself, since those below it are open by now.
        if (open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY) != fd) return false;
    }
    return true;
}

bool WasClosed(int fd) { return fd >= 0 && fd <= 2 && Closed[fd]; }

}  // namespace QuorvelCli
