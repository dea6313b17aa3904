// quorvel-cli's key prompt on a terminal (a pseudo-terminal here): whatever ends or stops the
// program while the key is typed, and whatever state the terminal was left in, the terminal is
// given back as it was, and the key is read one line at a time without echo.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <thread>

#include "EndToEnd.h"
#include "cipher/Unit_Quorvel.h"
#include "support/AddressSanitizer.h"

namespace {

using namespace CliTests;
using CliProcess::Pointers;
using Unit_Quorvel::EncryptToHex;

// A pseudo-terminal: the test's side, and the name of the program's side.
class Terminal {
public:
    Terminal() {
        int programSide = -1;
        if (openpty(&fd_, &programSide, name_, nullptr, nullptr) != 0) return;
        close(programSide);
        fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK);
        fcntl(fd_, F_SETFD, FD_CLOEXEC);
    }
    ~Terminal() {
        if (fd_ >= 0) close(fd_);
    }
    bool IsOpen() const { return fd_ >= 0; }
    const char* Name() const { return name_; }

    termios Settings() const {
        termios settings{};
        tcgetattr(fd_, &settings);
        return settings;
    }
    void Set(const termios& settings) const { tcsetattr(fd_, TCSANOW, &settings); }
    bool Prompting() const {  // as the program sets it while the key is typed
        const termios settings = Settings();
        return !(settings.c_lflag & ECHO) && (settings.c_lflag & ICANON);
    }
    void Type(std::string_view keys) const { (void)!write(fd_, keys.data(), keys.size()); }
    // Everything the program has shown so far.
    const std::string& Shown() {
        char piece[4096];
        for (ssize_t n; (n = read(fd_, piece, sizeof piece)) > 0;)
            shown_.append(piece, static_cast<std::size_t>(n));
        return shown_;
    }

private:
    int fd_ = -1;
    char name_[256] = "";
    std::string shown_;
};

// The program in a session of its own, with the terminal as its controlling terminal and as
// standard input, output and error.
pid_t StartOnTerminal(const Terminal& terminal, std::vector<std::string> arguments,
                      const std::vector<std::string>& environment) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
        posix_spawn_file_actions_addopen(&actions, fd, terminal.Name(), O_RDWR, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    arguments.insert(arguments.begin(), QUORVEL_CLI);
    const auto argv = Pointers(arguments);
    const auto envp = Pointers(environment);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    return pid;
}

bool SameSettings(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag;
}

TEST_F(EndToEnd, ASignalAtTheKeyPromptRestoresTheTerminal) {
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    for (const int signal : {SIGQUIT, SIGINT, SIGTERM, SIGHUP, SIGUSR1, SIGALRM, SIGSTKFLT, SIGSYS, SIGTRAP,
                             SIGSEGV, SIGBUS, SIGILL, SIGFPE}) {
        SCOPED_TRACE(strsignal(signal));
        Terminal terminal;
        if (!terminal.IsOpen()) GTEST_SKIP() << "no pseudo-terminal";
        const pid_t pid = StartOnTerminal(terminal, {"decrypt"}, environment_);
        ASSERT_GT(pid, 0);
        EXPECT_TRUE(WaitFor([&] { return terminal.Prompting(); })) << "the prompt never turned echo off";
        kill(pid, signal);
        int status = 0;
        waitpid(pid, &status, 0);
        if (!(Sanitized && IsFault(signal))) {
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal);
        }
        EXPECT_TRUE(terminal.Settings().c_lflag & ECHO) << "echo is still off";
    }
}

TEST_F(EndToEnd, ReadsTheKeyALineAtATimeWhateverStateTheTerminalWasLeftIn) {
    const std::string hexFile = File("note.hex", EncryptToHex("Hello", "k"));
    struct Case {
        std::string what;
        std::string typed;
        int signal;  // that ends the program, else it succeeds
    };
    const Case cases[] = {
        {"Enter (CR) ends the key", "k\r", 0},
        {"Ctrl-J (LF) ends the key", "k\n", 0},
        {"Ctrl-C interrupts", "k\x03", SIGINT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Terminal terminal;
        if (!terminal.IsOpen()) GTEST_SKIP() << "no pseudo-terminal";
        termios raw = terminal.Settings();
        cfmakeraw(&raw);
        terminal.Set(raw);
        const termios left = terminal.Settings();
        const pid_t pid = StartOnTerminal(terminal, {"decrypt", hexFile}, environment_);
        ASSERT_GT(pid, 0);
        ASSERT_TRUE(WaitFor([&] { return terminal.Prompting(); })) << "the key is not read a line at a time";
        terminal.Type(c.typed);
        int status = 0;
        waitpid(pid, &status, 0);
        if (c.signal == 0) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << terminal.Shown();
            EXPECT_NE(terminal.Shown().find("Hello"), std::string::npos) << terminal.Shown();
        } else {
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal);
        }
        EXPECT_EQ(terminal.Shown().find('k'), std::string::npos) << "the key was echoed";
        EXPECT_TRUE(SameSettings(terminal.Settings(), left)) << "the terminal was not given back as it was";
    }
}

// The terminal keeps 4095 bytes of a line and drops the rest in silence: a key that fills the line
// may have been cut, and is refused.
TEST_F(EndToEnd, AKeyThatFillsTheTerminalsLineIsRefused) {
    for (const std::size_t length : {4094, 4095, 4096, 6000}) {
        SCOPED_TRACE(length);
        const std::string key(length, 'k');
        const std::string hexFile = File("note.hex", EncryptToHex("Hello", key));
        Terminal terminal;
        if (!terminal.IsOpen()) GTEST_SKIP() << "no pseudo-terminal";
        const pid_t pid = StartOnTerminal(terminal, {"decrypt", hexFile}, environment_);
        ASSERT_GT(pid, 0);
        ASSERT_TRUE(WaitFor([&] { return terminal.Prompting(); }));
        for (std::size_t at = 0; at < key.size(); at += 512) {
            terminal.Type(std::string_view(key).substr(at, 512));
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        terminal.Type("\r");
        int status = 0;
        waitpid(pid, &status, 0);
        const bool refused = length >= 4095;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == (refused ? 1 : 0)) << terminal.Shown();
        EXPECT_EQ(terminal.Shown().find("--key-file") != std::string::npos, refused) << terminal.Shown();
        EXPECT_EQ(terminal.Shown().find("Hello") != std::string::npos, !refused) << terminal.Shown();
    }
}

// A stand-in for a shell with job control: runs the program as a foreground job on the terminal,
// reports 'S' on `report` when the job stops, takes the terminal back, and on a byte from `resume`
// brings the job to the foreground again (fg). Exits with the job's exit status (100 + its
// signal when one ended it). Only system calls after fork().
[[noreturn]] void RunJobShell(const char* terminal, std::vector<std::string>& arguments,
                              std::vector<std::string>& environment, int report, int resume) {
    setsid();
    const int tty = open(terminal, O_RDWR);  // the session's controlling terminal
    ioctl(tty, TIOCSCTTY, 0);
    signal(SIGTTOU, SIG_IGN);
    const auto argv = Pointers(arguments);
    const auto envp = Pointers(environment);
    const pid_t job = fork();
    if (job == 0) {
        setpgid(0, 0);
        tcsetpgrp(tty, getpid());
        signal(SIGTTOU, SIG_DFL);
        for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) dup2(tty, fd);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    setpgid(job, job);
    int status = 0;
    waitpid(job, &status, WUNTRACED);
    const char stopped = WIFSTOPPED(status) ? 'S' : 'X';
    (void)!write(report, &stopped, 1);
    if (stopped == 'S') {
        tcsetpgrp(tty, getpgrp());
        char go = 0;
        (void)!read(resume, &go, 1);
        tcsetpgrp(tty, job);
        kill(job, SIGCONT);
        waitpid(job, &status, 0);
    }
    _exit(WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 100 + WTERMSIG(status) : 99);
}

TEST_F(EndToEnd, CtrlZAtTheKeyPromptGivesTheTerminalBackAndFgPromptsAgain) {
    const std::string hexFile = File("note.hex", EncryptToHex("Hello", "k"));
    Terminal terminal;
    if (!terminal.IsOpen()) GTEST_SKIP() << "no pseudo-terminal";
    std::vector<std::string> arguments = {QUORVEL_CLI, "decrypt", hexFile};
    int report[2], resume[2];
    ASSERT_EQ(pipe2(report, O_CLOEXEC), 0);
    ASSERT_EQ(pipe2(resume, O_CLOEXEC), 0);
    const pid_t shell = fork();
    ASSERT_GE(shell, 0);
    if (shell == 0) RunJobShell(terminal.Name(), arguments, environment_, report[1], resume[0]);
    close(report[1]);
    close(resume[0]);

    ASSERT_TRUE(WaitFor([&] { return terminal.Prompting() && terminal.Shown().ends_with("Key: "); }));
    terminal.Type("\x1a");  // Ctrl-Z
    char stopped = 0;
    EXPECT_EQ(read(report[0], &stopped, 1), 1);
    EXPECT_EQ(stopped, 'S');
    EXPECT_TRUE(terminal.Settings().c_lflag & ECHO) << "stopped with echo off";

    (void)!write(resume[1], "C", 1);  // fg
    EXPECT_TRUE(WaitFor([&] { return terminal.Prompting(); })) << "echo stayed on after fg";
    EXPECT_TRUE(WaitFor([&] { return terminal.Shown().ends_with("Key: Key: "); })) << terminal.Shown();
    terminal.Type("k\r");
    int status = 0;
    waitpid(shell, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "job status " << WEXITSTATUS(status);
    EXPECT_TRUE(WaitFor([&] { return terminal.Shown().find("Hello") != std::string::npos; }))
        << terminal.Shown();
    EXPECT_EQ(terminal.Shown().find('k'), std::string::npos) << "the key was echoed";
    EXPECT_TRUE(terminal.Settings().c_lflag & ECHO);
    close(report[0]);
    close(resume[1]);
}

}  // namespace
