#include "Interruption.h"

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

namespace QuorvelCli {
namespace {

// Read by the handler, so set only while the signals are blocked.
int Terminal = -1;
termios TerminalSettings{};
char RemovalPath[PATH_MAX] = "";

// Every signal whose default action ends the program and that comes from outside it or from its
// own output (SIGPIPE, SIGXFSZ), not the faults of a bug (SIGSEGV, SIGBUS, SIGILL, SIGFPE).
constexpr int Signals[] = {
    SIGHUP,  SIGINT,    SIGQUIT, SIGTERM, SIGPIPE, SIGXFSZ, SIGXCPU, SIGUSR1, SIGUSR2,
    SIGALRM, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGABRT, SIGTRAP, SIGSYS,
};

void Handle(int signal) {
    if (Terminal >= 0) tcsetattr(Terminal, TCSAFLUSH, &TerminalSettings);
    if (RemovalPath[0] != '\0') unlink(RemovalPath);
    std::signal(signal, SIG_DFL);
    raise(signal);
}

// Runs `change` with the signals blocked, then makes sure the handler is in place.
template <typename Change>
void Guarded(Change change) {
    sigset_t blocked, previous;
    sigemptyset(&blocked);
    for (const int signal : Signals) sigaddset(&blocked, signal);
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) sigaddset(&blocked, signal);
    sigprocmask(SIG_BLOCK, &blocked, &previous);
    change();
    struct sigaction action {};
    action.sa_handler = Handle;
    sigemptyset(&action.sa_mask);
    const auto install = [&](int signal) {
        struct sigaction current {};
        sigaction(signal, nullptr, &current);
        if (current.sa_handler != SIG_IGN) sigaction(signal, &action, nullptr);  // ignored stays ignored
    };
    for (const int signal : Signals) install(signal);
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) install(signal);
    sigprocmask(SIG_SETMASK, &previous, nullptr);
}

}  // namespace

void RestoreTerminalOnSignal(int tty, const termios& settings) {
    Guarded([&] {
        Terminal = tty;
        TerminalSettings = settings;
    });
}

void ForgetTerminal() {
    Guarded([] { Terminal = -1; });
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
