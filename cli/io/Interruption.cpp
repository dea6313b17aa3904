#include "Interruption.h"

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace QuorvelCli {
namespace {

// Read by the handlers, so set only while the signals are held back.
int Terminal = -1;
termios SavedSettings{}, PromptSettings{};
char PromptText[64] = "";
std::size_t PromptLength = 0;
char RemovalPath[PATH_MAX] = "";
volatile sig_atomic_t StopInProgress = 0;  // a stop handler waits for SIGCONT

// Every signal whose default action ends the program. SIGSEGV, SIGBUS, SIGILL and SIGFPE are the
// faults of a bug, but kill can send them too.
constexpr int Ending[] = {
    SIGHUP,  SIGINT, SIGQUIT, SIGTERM,   SIGPIPE, SIGXFSZ, SIGXCPU, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM,
    SIGPROF, SIGIO,  SIGPWR,  SIGSTKFLT, SIGABRT, SIGTRAP, SIGSYS,  SIGSEGV, SIGBUS,  SIGILL,  SIGFPE,
};
constexpr int Faults[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE};
constexpr int Stopping[] = {SIGTSTP, SIGTTIN, SIGTTOU};

struct sigaction PreviousAction[_NSIG] = {};  // as the program found them: put back before a signal ends it

template <typename Each>
void ForEachHandled(Each each) {
    for (const int signal : Ending) each(signal);
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) each(signal);
    for (const int signal : Stopping) each(signal);
    each(SIGCONT);
}

sigset_t HandledSet() {
    sigset_t set;
    sigemptyset(&set);
    ForEachHandled([&](int signal) { sigaddset(&set, signal); });
    return set;
}

void End(int signal, siginfo_t* info, void*) {
    if (Terminal >= 0) tcsetattr(Terminal, TCSAFLUSH, &SavedSettings);
    if (RemovalPath[0] != '\0') unlink(RemovalPath);
    sigaction(signal, &PreviousAction[signal], nullptr);
    // A fault that the processor raised happens again on return, now with the handler it had
    // before (the system's, or a sanitizer's that reports it); one sent by a process is sent again.
    const bool fault = std::find(std::begin(Faults), std::end(Faults), signal) != std::end(Faults);
    if (!fault || info == nullptr || info->si_code <= 0) raise(signal);
}

// In the foreground with the key being typed: echo off again and the prompt anew.
void Resume() {
    if (Terminal < 0 || tcgetpgrp(Terminal) != getpgrp()) return;
    tcsetattr(Terminal, TCSANOW, &PromptSettings);
    (void)!write(Terminal, PromptText, PromptLength);
}

void Stop(int signal, siginfo_t*, void*) {
    const int error = errno;
    if (Terminal >= 0) tcsetattr(Terminal, TCSANOW, &SavedSettings);
    struct sigaction handler {
    }, standard{};
    sigaction(signal, nullptr, &handler);
    standard.sa_handler = SIG_DFL;
    sigaction(signal, &standard, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    StopInProgress = 1;
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    raise(signal);  // stops here until SIGCONT
    sigprocmask(SIG_BLOCK, &only, nullptr);
    StopInProgress = 0;
    sigaction(signal, &handler, nullptr);
    Resume();
    errno = error;
}

void Continue(int, siginfo_t*, void*) {
    const int error = errno;
    if (!StopInProgress) Resume();  // after SIGSTOP; a stop of our own resumes in Stop()
    errno = error;
}

// Runs `change` with the signals held back, then makes sure the handlers are in place.
template <typename Change>
void Guarded(Change change) {
    const HeldSignals held;
    change();
    struct sigaction action {};
    action.sa_flags = SA_SIGINFO | SA_RESTART;
    action.sa_mask = HandledSet();
    ForEachHandled([&](int signal) {
        struct sigaction current {};
        sigaction(signal, nullptr, &current);
        if (current.sa_handler == SIG_IGN) return;  // ignored stays ignored
        action.sa_sigaction =
            signal == SIGCONT                                                                   ? Continue
            : std::find(std::begin(Stopping), std::end(Stopping), signal) != std::end(Stopping) ? Stop
                                                                                                : End;
        if (current.sa_sigaction != action.sa_sigaction) PreviousAction[signal] = current;
        sigaction(signal, &action, nullptr);
    });
}

}  // namespace

HeldSignals::HeldSignals() {
    const sigset_t handled = HandledSet();
    sigprocmask(SIG_BLOCK, &handled, &previous_);
}

HeldSignals::~HeldSignals() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }

void RestoreTerminalOnSignal(int tty, const termios& saved, const termios& prompting,
                             std::string_view prompt) {
    Guarded([&] {
        Terminal = tty;
        SavedSettings = saved;
        PromptSettings = prompting;
        PromptLength = std::min(prompt.size(), sizeof PromptText);
        prompt.copy(PromptText, PromptLength);
    });
}

void RestoreTerminal() {
    Guarded([] {
        if (Terminal >= 0) tcsetattr(Terminal, TCSAFLUSH, &SavedSettings);
        Terminal = -1;
    });
}

void RemoveOnSignal(const char* path) {
    Guarded([&] {
        std::strncpy(RemovalPath, path, sizeof RemovalPath - 1);
        RemovalPath[sizeof RemovalPath - 1] = '\0';
    });
}

void ForgetRemoval() {
    Guarded([] { RemovalPath[0] = '\0'; });
}

}  // namespace QuorvelCli
