// What a signal that ends the program (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGXFSZ,
// SIGUSR1, SIGALRM and the rest, see Interruption.cpp) must not leave behind: a terminal with echo
// off, a half-written file with a name. The handler puts these right, then lets the signal end
// the program as it would have.
#pragma once

#include <termios.h>

namespace QuorvelCli {

void RestoreTerminalOnSignal(int tty, const termios& settings);
void ForgetTerminal();

void RemoveOnSignal(const char* path);  // the path is copied
void ForgetRemoval();

}  // namespace QuorvelCli
