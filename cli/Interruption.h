// What an interrupting signal (SIGINT, SIGTERM, SIGHUP) must not leave behind: a terminal with
// echo off, a half-written temporary file. The handler puts these right, then lets the signal
// end the program as it would have.
#pragma once

#include <termios.h>

namespace QuorvelCli {

void RestoreTerminalOnSignal(int tty, const termios& settings);
void ForgetTerminal();

void RemoveOnSignal(const char* path);  // the path is copied
void ForgetRemoval();

}  // namespace QuorvelCli
