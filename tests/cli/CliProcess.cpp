/*
 * Starts a program with posix_spawn, feeds its standard input, and returns how it ended and what
 * it wrote. Output and error go to files in a temporary folder, not to pipes, so the program can't
 * block on a full pipe that nobody reads. A whole run goes through Start, from a file or by way of
 * Running, whose input the caller can also write itself. Both ways use Spawn and then Reap, which
 * reads the files once the process has ended.
 */
#include "CliProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace CliProcess {
namespace {

// Fits both conventions in use: the posix_spawn family returns an error number, pipe2 returns -1,
// and either is nonzero.
void Check(int result, const char* what) {
    if (result != 0) throw std::runtime_error(std::string(what) + " failed");
}

// Starts the program with standard input from `inputFd` (or the file `inputPath`), standard output
// and error into files in `outputFolder`.
int Spawn(const Run& run, int inputFd, const std::string& inputPath,
          const std::filesystem::path& outputFolder) {
    const std::string outPath = outputFolder / "stdout", errPath = outputFolder / "stderr";
    posix_spawn_file_actions_t actions;
    Check(posix_spawn_file_actions_init(&actions), "posix_spawn_file_actions_init");
    if (inputFd >= 0)
        Check(posix_spawn_file_actions_adddup2(&actions, inputFd, STDIN_FILENO), "adddup2");
    else
        Check(posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, inputPath.c_str(), O_RDONLY, 0),
              "addopen");
    if (run.appendedOutput.empty())
        Check(posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT,
                                               0600),
              "addopen");
    else
        Check(posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, run.appendedOutput.c_str(),
                                               O_WRONLY | O_APPEND, 0),
              "addopen");
    Check(
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT, 0600),
        "addopen");
    // File actions run in the order they were added, so these closes must follow the ones that set
    // up descriptors 0-2, or those would open them again.
    for (const int fd : run.closed) Check(posix_spawn_file_actions_addclose(&actions, fd), "addclose");
    // Added last, so that a relative input or output path is resolved in the test's own folder,
    // not in the program's.
    Check(posix_spawn_file_actions_addchdir_np(&actions, run.workingFolder.c_str()), "addchdir");

    // The test ignores SIGPIPE, for a program that stops reading early; the program must not.
    std::signal(SIGPIPE, SIG_IGN);
    posix_spawnattr_t attributes;
    Check(posix_spawnattr_init(&attributes), "posix_spawnattr_init");
    // An ignored signal stays ignored across exec, so the program gets SIGPIPE back only by being
    // told to reset it.
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    Check(posix_spawnattr_setsigdefault(&attributes, &defaults), "setsigdefault");
    Check(posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF), "setflags");

    pid_t pid = 0;
    const auto argv = Pointers(run.arguments);
    const auto envp = Pointers(run.environment);
    // The result is kept until both objects are destroyed, so a failed start releases them too.
    // argv[0] is used as a path, without a search of PATH.
    const int spawned = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (spawned != 0) throw std::runtime_error("can't start " + run.arguments[0]);
    return pid;
}

// exit(2) gives status 2 and signal 0; death by SIGKILL gives -1 and 9. With appendedOutput set
// there is no "stdout" file, and `out` is empty.
Result Reap(int pid, const std::filesystem::path& outputFolder) {
    int status = 0;
    waitpid(pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, WIFSIGNALED(status) ? WTERMSIG(status) : 0,
            ReadFile(outputFolder / "stdout"), ReadFile(outputFolder / "stderr")};
}

}  // namespace

std::vector<char*> Pointers(const std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    pointers.reserve(strings.size() + 1);
    for (const std::string& s : strings) pointers.push_back(const_cast<char*>(s.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

Result Start(const Run& run) {
    if (run.feed == Feed::Pipe) {
        Running running(run);
        std::thread writer([&] {
            running.Write(run.input);
            running.CloseInput();
        });
        writer.join();
        return running.Wait();
    }
    const TemporaryFolder folder;
    const std::string inPath = folder.Write("stdin", run.input);
    return Reap(Spawn(run, -1, inPath, folder.Path()), folder.Path());
}

Running::Running(const Run& run) {
    int inPipe[2] = {-1, -1};
    // O_CLOEXEC keeps the write end out of the program, which would otherwise hold its own input
    // open and never see its end.
    Check(pipe2(inPipe, O_CLOEXEC), "pipe2");
    input_ = inPipe[1];
    try {
        pid_ = Spawn(run, inPipe[0], "", outputs_.Path());
    } catch (...) {
        close(inPipe[0]);
        throw;
    }
    // Only the program may hold the read end, so that writing fails once it stops reading instead
    // of blocking on a full pipe.
    close(inPipe[0]);
}

Running::~Running() {
    CloseInput();
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

// A write may take only part of the bytes, so the loop goes on with the rest. On an error, such as
// the program having closed its input, what is left is dropped.
void Running::Write(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(input_, bytes.data(), bytes.size());
        if (written <= 0) break;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

void Running::CloseInput() {
    if (input_ >= 0) close(input_);
    // Marks the descriptor as closed, so that Wait and the destructor can call this again.
    input_ = -1;
}

Result Running::Wait() {
    // A program that reads to the end of its input would not exit while the pipe is open, and Reap
    // would wait forever.
    CloseInput();
    Result result = Reap(pid_, outputs_.Path());
    // Keeps the destructor from killing a process that is already reaped, whose number may since
    // belong to another.
    pid_ = -1;
    return result;
}

TemporaryFolder::TemporaryFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quorvel-cli-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, so afterwards `pattern` holds the real name.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
    // The overload with an error code doesn't throw on a failed removal, as a destructor must not.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path TemporaryFolder::Write(const std::string& name, const std::string& bytes) const {
    auto path = path_ / name;
    // The temporary stream closes at the end of the statement, so the bytes are written out before
    // the path is returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

}  // namespace CliProcess
