#include "CoreDumps.h"

#ifdef __linux__
#include <sys/prctl.h>
#include <sys/resource.h>
#endif

void CoreDumps::Forbid() noexcept {
#ifdef __linux__
    // Not dumpable: no core on a crash even where the size limit is raised again or core_pattern
    // pipes to a handler, and no ptrace or /proc/PID/mem for other processes of this user.
    prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
#endif
}
