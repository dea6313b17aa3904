#include "Interruption.h"

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

namespace QuorvelCli {
namespace {

// Read by the handler, so set only while the signals are blocked.
int terminal = -1;
termios terminalSettings{};
char removalPath[PATH_MAX] = "";

constexpr int Signals[] = {SIGINT, SIGTERM, SIGHUP};

void Handle(int signal) {
    if (terminal >= 0) tcsetattr(terminal, TCSAFLUSH, &terminalSettings);
    if (removalPath[0] != '\0') unlink(removalPath);
    std::signal(signal, SIG_DFL);
    raise(signal);
}

// Runs `change` with the signals blocked, then makes sure the handler is in place.
template <typename Change>
void Guarded(Change change) {
    sigset_t blocked, previous;
    sigemptyset(&blocked);
    for (const int signal : Signals) sigaddset(&blocked, signal);
    sigprocmask(SIG_BLOCK, &blocked, &previous);
    change();
    struct sigaction action {};
    action.sa_handler = Handle;
    sigemptyset(&action.sa_mask);
    for (const int signal : Signals) {
        struct sigaction current {};
        sigaction(signal, nullptr, &current);
        if (current.sa_handler != SIG_IGN) sigaction(signal, &action, nullptr);  // ignored stays ignored
    }
    sigprocmask(SIG_SETMASK, &previous, nullptr);
}

}  // namespace

void RestoreTerminalOnSignal(int tty, const termios& settings) {
    Guarded([&] {
        terminal = tty;
        terminalSettings = settings;
    });
}

void ForgetTerminal() {
    Guarded([] { terminal = -1; });
}

void RemoveOnSignal(const char* path) {
    Guarded([&] {
        std::strncpy(removalPath, path, sizeof removalPath - 1);
        removalPath[sizeof removalPath - 1] = '\0';
    });
}

void ForgetRemoval() {
    Guarded([] { removalPath[0] = '\0'; });
}

}  // namespace QuorvelCli
