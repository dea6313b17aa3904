// quorvel-cli's -o at its edges: the program's own standard streams by any name, a target it may
// replace only in part (attributes, owner, a mount, a sticky folder, a long name, no /proc), a
// target swapped while the run works, the key file as the target, a standard output that can't
// take everything at once. Each gives the exact result where it should, or a message and exit 1
// with nothing lost; nothing is left behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <set>
#include <thread>

#include "EndToEnd.h"
#include "cipher/Unit_Quorvel.h"

namespace {

using namespace CliTests;
using Unit_Quorvel::EncryptToHex;

std::set<std::string> Names(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) names.insert(entry.path());
    return names;
}

std::string Attribute(const fs::path& path, const char* name) {
    std::string value(4096, '\0');
    const ssize_t size = getxattr(path.c_str(), name, value.data(), value.size());
    return size < 0 ? "(none)" : value.substr(0, static_cast<std::size_t>(size));
}

// --- Standard streams by any name ---

TEST_F(EndToEnd, WritesThroughAStandardStreamWhateverItsName) {
    const std::string key = File("key", "k");
    fs::create_symlink("/proc/self/fd/2", folder_.Path() / "error-link");
    fs::create_symlink("/proc/self/fd/1", folder_.Path() / "output-link");
    struct Case {
        std::string target;
        bool toErrors;  // the result goes to standard error, else to standard output
    };
    // Standard output and error are regular files here, as with 2>file: the name must not be
    // replaced by a file of the program's own. (The links in the test's folder stand for
    // /dev/stderr and /dev/stdout, which a faulty program run as root would replace for the
    // whole machine.)
    const Case cases[] = {
        {"error-link", true}, {"/dev/fd/2", true}, {"output-link", false}, {"/dev/fd/1", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        const bool link = fs::is_symlink(folder_.Path() / c.target);
        const Result result = Run({"encrypt", "--key-file", key, "-o", c.target}, "Hello");
        EXPECT_EQ(result.exitStatus, 0) << result.err;
        EXPECT_EQ(c.toErrors ? result.err : result.out, HelloHex);
        EXPECT_EQ(c.toErrors ? result.out : result.err, "");
        EXPECT_EQ(fs::is_symlink(folder_.Path() / c.target), link) << "the link was replaced";
    }
}

TEST_F(EndToEnd, AClosedStandardStreamIsClosedWhateverItsName) {
    const std::string key = File("key", "k");
    struct Case {
        std::vector<std::string> arguments;
        int closed;
        int exitStatus;
        std::string err;
    };
    const Case cases[] = {
        {{"encrypt", "-o", "/dev/stdout"},
         STDOUT_FILENO,
         1,
         "quorvel-cli: standard output is closed: the result has nowhere to go\n"},
        {{"encrypt", "-o", "/dev/fd/1"},
         STDOUT_FILENO,
         1,
         "quorvel-cli: standard output is closed: the result has nowhere to go\n"},
        {{"encrypt", "-o", "/dev/fd/2"}, STDERR_FILENO, 1, ""},
        {{"encrypt", "/dev/stdin"}, STDIN_FILENO, 1, "quorvel-cli: /dev/stdin: standard input is closed\n"},
        {{"encrypt", "-o", "/dev/null"}, STDOUT_FILENO, 0, ""},  // named outright, it is /dev/null
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.back());
        std::vector<std::string> arguments = c.arguments;
        arguments.insert(arguments.end(), {"--key-file", key});
        CliProcess::Run run = Prepared(arguments, "Hello");
        run.closed = {c.closed};
        const Result result = CliProcess::Start(run);
        EXPECT_EQ(result.exitStatus, c.exitStatus);
        if (c.closed != STDERR_FILENO) {
            EXPECT_EQ(result.err, c.err);
        }
        if (c.closed != STDOUT_FILENO) {
            EXPECT_EQ(result.out, "");
        }
    }
}

// --- Names that can't be the target ---

TEST_F(EndToEnd, RefusesToWriteOverTheKeyFile) {
    const fs::path key = File("key.txt", "secret\n");
    fs::create_symlink("key.txt", folder_.Path() / "key-link");
    environment_.push_back("KEY=k");
    for (const std::string target : {"key.txt", "key-link", "./key.txt"}) {
        SCOPED_TRACE(target);
        const Result result = Run({"encrypt", "--key-file", "key.txt", "-o", target}, "Hello");
        EXPECT_EQ(result.exitStatus, 1);
        EXPECT_EQ(result.err, "quorvel-cli: key.txt: key file is output file\n");
        EXPECT_EQ(CliProcess::ReadFile(key), "secret\n");
    }
    // Appended to by standard output (>> key.txt) just the same.
    CliProcess::Run appending = Prepared({"encrypt", "--key-file", "key.txt"}, "Hello");
    appending.appendedOutput = key;
    const Result appended = CliProcess::Start(appending);
    EXPECT_EQ(appended.exitStatus, 1);
    EXPECT_EQ(CliProcess::ReadFile(key), "secret\n");
}

TEST_F(EndToEnd, AnEmptyFileNameIsSaidToBeEmpty) {
    const std::string key = File("key", "k");
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"encrypt", "--key-file", key, "-o", ""}, "option -o is given an empty name"},
        {{"encrypt", "--key-file", key, ""}, "empty file name for the input"},
    };
    for (const auto& [arguments, message] : cases) {
        const Result result = Run(arguments, "Hello");
        EXPECT_EQ(result.exitStatus, 2);
        EXPECT_EQ(result.err, "quorvel-cli: " + message + "\nTry 'quorvel-cli --help'.\n");
    }
}

// --- What a replaced file keeps ---

TEST_F(EndToEnd, AReplacedFileKeepsItsAccessListAndAttributes) {
    if (std::system("command -v setfacl >/dev/null") != 0) GTEST_SKIP() << "needs setfacl (Debian: acl)";
    const std::string key = File("key", "k");
    const fs::path target = folder_.Write("shared.txt", "old");
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
    if (setxattr(target.c_str(), "user.note", "kept", 4, 0) != 0)
        GTEST_SKIP() << "the temporary folder's file system has no extended attributes";
    ASSERT_EQ(std::system(("setfacl -m u:nobody:rw " + target.string()).c_str()), 0);
    const std::string acl = Attribute(target, "system.posix_acl_access");
    const auto mode = fs::status(target).permissions();

    ExpectSuccess(Run({"encrypt", "--key-file", key, "-o", target}, "Hello"));
    EXPECT_EQ(CliProcess::ReadFile(target), HelloHex);
    EXPECT_EQ(Attribute(target, "system.posix_acl_access"), acl);
    EXPECT_EQ(Attribute(target, "user.note"), "kept");
    EXPECT_EQ(fs::status(target).permissions(), mode);

    // A folder's default access list, given to every new file in it, must not open a replaced
    // file wider than it was.
    fs::create_directory(folder_.Path() / "defaults");
    ASSERT_EQ(std::system(("setfacl -d -m u:nobody:rw " + (folder_.Path() / "defaults").string()).c_str()),
              0);
    const fs::path privateFile = folder_.Write("defaults/private.txt", "old");
    ASSERT_EQ(std::system(("setfacl -b " + privateFile.string()).c_str()), 0);
    fs::permissions(privateFile, fs::perms::owner_read | fs::perms::owner_write);
    ExpectSuccess(Run({"encrypt", "--key-file", key, "-o", privateFile}, "Hello"));
    EXPECT_EQ(CliProcess::ReadFile(privateFile), HelloHex);
    EXPECT_EQ(Attribute(privateFile, "system.posix_acl_access"), "(none)");
    EXPECT_EQ(fs::status(privateFile).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

// --- Where the name can't be given to a new file ---

TEST_F(EndToEnd, WritesInPlaceWhereItCantReplace) {
    const std::string key = File("key", "k");
    fs::permissions(folder_.Path(), fs::perms::all);  // open to nobody
    fs::permissions(key, fs::perms::all);
    struct Case {
        std::string what;
        std::string target;      // as -o names it
        std::string folderMode;  // of the target's folder (the folder is made for the case)
        bool asNobody;           // the file stays root's
        std::string mountSetup;  // shell commands in a private mount namespace
        std::string resultIn;    // where the result lands, when not in the target
    };
    const std::string longName(250, 'n');
    const Case cases[] = {
        {"another user's file in a sticky folder", "sticky/t", "1777", true, "", ""},
        {"a file whose owner can't be kept", "open/t", "777", true, "", ""},
        {"a folder that takes no new file", "shut/t", "755", true, "", ""},
        {"a name of 250 bytes", "long/" + longName, "755", false, "", ""},
        {"a bind-mounted file", "bound/t", "755", false, "mount --bind bound/source bound/t", "bound/source"},
        {"no /proc", "noproc/t", "755", false, "umount -l /proc", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if ((c.asNobody || !c.mountSetup.empty()) && !IsRoot()) {
            std::cout << "skipped (needs root): " << c.what << "\n";
            continue;
        }
        if (Sanitized && c.mountSetup.find("/proc") != std::string::npos) {
            std::cout << "skipped (the sanitizers read their options from /proc): " << c.what << "\n";
            continue;
        }
        if (!c.mountSetup.empty() && !CanMount()) {
            std::cout << "skipped (no private mount namespace here): " << c.what << "\n";
            continue;
        }
        const fs::path target = folder_.Path() / c.target;
        fs::create_directory(target.parent_path());
        const fs::path source = folder_.Write(fs::path(c.target).parent_path() / "source", "other");
        folder_.Write(c.target, "old contents, longer than the result");
        fs::permissions(target, fs::perms::all & ~(fs::perms::owner_exec | fs::perms::group_exec |
                                                   fs::perms::others_exec));
        chmod(target.parent_path().c_str(), std::stoi(c.folderMode, nullptr, 8));
        const auto before = Names(target.parent_path());
        CliProcess::Run run = Prepared({"encrypt", "--key-file", key, "-o", c.target}, "Hello");
        if (c.asNobody) AsNobody(run);
        if (!c.mountSetup.empty()) InMountNamespace(run, c.mountSetup);
        ExpectSuccess(CliProcess::Start(run));
        EXPECT_EQ(CliProcess::ReadFile(c.resultIn.empty() ? target : folder_.Path() / c.resultIn), HelloHex);
        struct stat status {};
        ASSERT_EQ(stat(target.c_str(), &status), 0);
        EXPECT_EQ(status.st_uid, geteuid());
        EXPECT_EQ(status.st_mode & 07777, 0666u);
        EXPECT_EQ(Names(target.parent_path()), before) << "a file was left behind";
        if (c.resultIn.empty()) {
            EXPECT_EQ(CliProcess::ReadFile(source), "other");
        }
    }
}

// --- A target swapped while the run works ---

TEST_F(EndToEnd, AFifoSwappedForAFileIsNotWrittenInto) {
    const std::string key = File("key", "k");
    const fs::path fifo = folder_.Path() / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);  // not the program's
    ASSERT_GE(reader, 0);
    CliProcess::Running running(Prepared({"encrypt", "--key-file", key, "-o", fifo}));
    running.Write("Hel");
    // Once the program has the FIFO open, the name is given to a regular file.
    const fs::path descriptors = "/proc/" + std::to_string(running.Pid()) + "/fd";
    const bool opened = WaitFor([&] {
        std::error_code error;
        for (const auto& fd : fs::directory_iterator(descriptors, error))
            if (fs::read_symlink(fd.path(), error) == fifo) return true;
        return false;
    });
    ASSERT_TRUE(opened);
    fs::remove(fifo);
    const std::string precious = "a regular file that took the FIFO's name: keep all of it";
    folder_.Write("fifo", precious);
    running.Write("lo");
    ExpectSuccess(running.Wait());
    EXPECT_EQ(CliProcess::ReadFile(fifo), precious);
    char got[64] = {};
    EXPECT_EQ(read(reader, got, sizeof got), static_cast<ssize_t>(HelloHex.size()));
    EXPECT_EQ(std::string(got), HelloHex);
    close(reader);
}

// --- A standard output that can't take everything at once ---

TEST_F(EndToEnd, WaitsForANonBlockingStandardOutput) {
    const std::string key = File("key", "k");
    const std::string text(1 << 20, 'n');  // 2 MiB of hex: far more than a pipe holds
    const fs::path input = File("big.txt", text);
    int pipeFds[2];
    ASSERT_EQ(pipe2(pipeFds, O_CLOEXEC), 0);
    ASSERT_EQ(fcntl(pipeFds[1], F_SETFL, fcntl(pipeFds[1], F_GETFL) | O_NONBLOCK), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    const std::vector<std::string> arguments = {QUORVEL_CLI, "encrypt", "--key-file", key, input};
    const auto argv = CliProcess::Pointers(arguments);
    const auto envp = CliProcess::Pointers(environment_);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // read late: the pipe fills up
    std::string got;
    char piece[65536];
    for (ssize_t n; (n = read(pipeFds[0], piece, sizeof piece)) > 0;)
        got.append(piece, static_cast<std::size_t>(n));
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(got.size(), 2 * text.size() + 1);
    EXPECT_TRUE(got == EncryptToHex(text, "k") + "\n");
}

}  // namespace
