// Standard input, output and error as the program found them. A descriptor 0-2 that was closed
// is opened on /dev/null at start-up, so that no file the program opens later takes its number
// (a temporary file as descriptor 1 would receive the result, as descriptor 2 the messages);
// what was closed is remembered, so that input or a result meant for it is an error, not a loss.
#pragma once

namespace QuorvelCli {

// Call first thing in main(). Returns false when a closed descriptor can't be filled.
bool OpenClosedStandardStreams();

// Whether descriptor `fd` (0, 1 or 2) was closed when the program started.
bool WasClosed(int fd);

}  // namespace QuorvelCli
