// What a signal must not leave behind: a terminal with echo off, a half-written file with a name.
//
// - Every signal whose default action ends the program (SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE,
//   SIGXFSZ, SIGUSR1, SIGALRM, SIGSEGV sent by kill, ... see Interruption.cpp) first puts these
//   right, then ends the program as it would have.
// - A stop (Ctrl-Z: SIGTSTP; SIGTTIN, SIGTTOU) while the key is typed gives the terminal back as it
//   was; on SIGCONT, in the foreground again, echo goes off again and the prompt shows anew.
// SIGKILL and SIGSTOP can't be handled: SIGKILL leaves a named file behind where the file system
// has no unnamed ones (see Output.h).
#pragma once

#include <signal.h>
#include <termios.h>

#include <string_view>

namespace QuorvelCli {

// While the key is typed on `tty`: `saved` is how the terminal was, `prompting` how it is while the
// prompt `prompt` waits.
void RestoreTerminalOnSignal(int tty, const termios& saved, const termios& prompting,
                             std::string_view prompt);
// The terminal set back as it was, with no signal in between that could set it otherwise.
void RestoreTerminal();

// The signals above held back while an object lives, so that a file and its removal on a signal
// come into being together.
class HeldSignals {
public:
    HeldSignals();
    ~HeldSignals();
    HeldSignals(const HeldSignals&) = delete;
    HeldSignals& operator=(const HeldSignals&) = delete;

private:
    sigset_t previous_;
};

void RemoveOnSignal(const char* path);  // the path is copied
void ForgetRemoval();

}  // namespace QuorvelCli
