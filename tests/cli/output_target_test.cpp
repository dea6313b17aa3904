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

// A key file that is standard input's pipe would take the whole text as the key, leaving the empty
// text to encrypt.
TEST_F(EndToEnd, RefusesAKeyFileThatIsTheInputsStream) {
    for (const std::string name : {"/dev/stdin", "/dev/fd/0", "/proc/self/fd/0"}) {
        for (const std::string command : {"encrypt", "decrypt"}) {
            SCOPED_TRACE(testing::Message() << command << " --key-file " << name);
            const Result result = Run({command, "--key-file", name}, HelloHex, Feed::Pipe);
            EXPECT_EQ(result.exitStatus, 1);
            EXPECT_EQ(result.out, "");
            EXPECT_TRUE(
                result.err.starts_with("quorvel-cli: " + name + ": key file is the input (standard input)"))
                << result.err;
        }
    }
    // A regular file as standard input is read again from its start: the key and the text are whole.
    const Result fromFile = Run({"encrypt", "--key-file", "/dev/stdin"}, "Hello", Feed::File);
    ExpectSuccess(fromFile);
    EXPECT_EQ(fromFile.out, EncryptToHex("Hello", "Hello") + "\n");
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

// A file that someone else put in /tmp (or any sticky folder that others may write) under the name
// the user will give: the kernel's protected_regular rule keeps the shell's '>' from writing into it.
TEST_F(EndToEnd, RefusesAnotherUsersFileInAStickyFolderThatOthersMayWrite) {
    if (!IsRoot()) GTEST_SKIP() << "needs root to give files to other users";
    const std::string key = File("key", "k");
    fs::permissions(folder_.Path(), fs::perms::all);
    fs::permissions(key, fs::perms::all);
    struct Case {
        std::string what;
        std::string folderMode;
        uid_t fileOwner;
        bool asNobody;
        bool refused;
    };
    const Case cases[] = {
        {"a third user's file, written by nobody", "1777", 4242, true, true},
        {"a user's file, written by root", "1777", 4242, false, true},
        {"in a folder that only its group may write", "1770", 4242, false, true},
        {"the folder owner's file", "1777", 0, true, false},  // written in place: the owner's choice
        {"the user's own file", "1777", 65534, true, false},
        {"a folder that others may not write", "1755", 4242, false, false},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path shared = folder_.Path() / ("shared" + std::to_string(++number));
        fs::create_directory(shared);
        const fs::path target = folder_.Write(shared.filename() / "notes.hex", "planted");
        ASSERT_EQ(chown(target.c_str(), c.fileOwner, c.fileOwner), 0);
        ASSERT_EQ(chmod(target.c_str(), 0666), 0);
        ASSERT_EQ(chmod(shared.c_str(), static_cast<mode_t>(std::stoi(c.folderMode, nullptr, 8))), 0);
        CliProcess::Run run = Prepared({"encrypt", "--key-file", key, "-o", target}, "Hello");
        if (c.asNobody) AsNobody(run);
        const Result result = CliProcess::Start(run);
        if (c.refused) {
            EXPECT_EQ(result.exitStatus, 1);
            EXPECT_NE(result.err.find("another user's file in a sticky folder"), std::string::npos)
                << result.err;
            EXPECT_EQ(CliProcess::ReadFile(target), "planted");
        } else {
            ExpectSuccess(result);
            EXPECT_EQ(CliProcess::ReadFile(target), HelloHex);
        }
    }
}

// New content earns none of the old program's rights: the kernel drops set-user-ID, set-group-ID
// and capabilities on an ordinary write, and so does a replaced or overwritten target.
TEST_F(EndToEnd, AWrittenFileLosesSetUserIdAndCapabilities) {
    if (!IsRoot()) GTEST_SKIP() << "needs root to set capabilities";
    const std::string key = File("key", "k");
    // VFS_CAP_REVISION_2: CAP_NET_RAW (13) permitted and effective.
    const unsigned char capability[20] = {0x01, 0, 0, 0x02, 0, 0x20, 0, 0};
    const std::pair<std::string, std::string> cases[] = {
        {"replaced", ""},
        {"written in place (a bind-mounted file)", "mount --bind bound/source bound/t"},
    };
    for (const auto& [what, mountSetup] : cases) {
        SCOPED_TRACE(what);
        if (!mountSetup.empty() && !CanMount()) {
            std::cout << "skipped (no private mount namespace here): " << what << "\n";
            continue;
        }
        fs::remove_all(folder_.Path() / "bound");
        fs::create_directory(folder_.Path() / "bound");
        const fs::path target = folder_.Write("bound/t", "old program");
        const fs::path written = mountSetup.empty() ? target : folder_.Write("bound/source", "old program");
        for (const fs::path& file : {target, written}) {
            ASSERT_EQ(chmod(file.c_str(), 06755), 0);
            if (setxattr(file.c_str(), "security.capability", capability, sizeof capability, 0) != 0)
                GTEST_SKIP() << "the temporary folder's file system takes no capabilities";
        }
        CliProcess::Run run = Prepared({"encrypt", "--key-file", key, "-o", "bound/t"}, "Hello");
        if (!mountSetup.empty()) InMountNamespace(run, mountSetup);
        ExpectSuccess(CliProcess::Start(run));
        EXPECT_EQ(CliProcess::ReadFile(written), HelloHex);
        struct stat status {};
        ASSERT_EQ(stat(written.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, 0755u);
        EXPECT_EQ(Attribute(written, "security.capability"), "(none)");
    }
}

// Written in place, the file is the old one or the whole result, whatever signal comes mid-write.
TEST_F(EndToEnd, AnEndingSignalWaitsUntilAnInPlaceWriteIsDone) {
    if (!IsRoot()) GTEST_SKIP() << "needs root to run as nobody in a folder nobody may not write";
    const std::string key = File("key", "k");
    fs::permissions(folder_.Path(), fs::perms::all);
    fs::permissions(key, fs::perms::all);
    fs::create_directory(folder_.Path() / "shut");
    fs::permissions(folder_.Path() / "tmp", fs::perms::all);  // where nobody's result waits
    const std::string text = RandomBytes(8 << 20, true);
    const std::string hex = EncryptToHex(text, "k") + "\n";
    const std::string old(24 << 20, 'x');  // longer than the result: a mix keeps its tail
    int caught = 0;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        const fs::path target = folder_.Write("shut/t", old);
        ASSERT_EQ(chmod(target.c_str(), 0666), 0);
        ASSERT_EQ(chmod((folder_.Path() / "shut").c_str(), 0755), 0);  // takes no new file from nobody
        CliProcess::Run run = Prepared({"encrypt", "--bytes", "--key-file", key, "-o", "shut/t"});
        AsNobody(run);
        CliProcess::Running running(run);
        running.Write(text);
        running.CloseInput();
        // Stopped once the result's first bytes are in the file: mid-write, as a rule.
        const int file = open(target.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(file, 0);
        char first[16] = {};
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (pread(file, first, sizeof first, 0) == sizeof first && first[0] == 'x' &&
               std::chrono::steady_clock::now() < deadline) {
        }
        kill(running.Pid(), SIGSTOP);
        struct stat status {};
        fstat(file, &status);
        close(file);
        if (status.st_size == static_cast<off_t>(old.size())) ++caught;  // not cut to size yet
        kill(running.Pid(), signal);
        kill(running.Pid(), SIGCONT);
        running.Wait();
        const std::string now = CliProcess::ReadFile(target);
        EXPECT_TRUE(now == hex || now == old) << "a mix of " << now.size() << " bytes";
    }
    std::cout << "stopped before the file was cut to size: " << caught << " of 6\n";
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

// The writer's end of standard input set O_NONBLOCK (shared with the reader's), written late and
// in pieces: every piece is waited for, never "Resource temporarily unavailable".
TEST_F(EndToEnd, WaitsForANonBlockingStandardInput) {
    const std::string key = File("key", "k");
    const std::string text = RandomText(3000);
    int pipeFds[2];
    ASSERT_EQ(pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[0], STDIN_FILENO);
    const std::vector<std::string> arguments = {QUORVEL_CLI,  "encrypt", "--code-page", "65001",
                                                "--key-file", key,       "-o",          "out.hex"};
    const auto argv = CliProcess::Pointers(arguments);
    const auto envp = CliProcess::Pointers(environment_);
    const std::string out = (folder_.Path() / "out.hex").string();
    posix_spawn_file_actions_addchdir_np(&actions, folder_.Path().c_str());
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[0]);
    for (std::size_t at = 0; at < text.size(); at += 1000) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the program finds nothing yet
        const std::string_view piece = std::string_view(text).substr(at, 1000);
        ASSERT_EQ(write(pipeFds[1], piece.data(), piece.size()), static_cast<ssize_t>(piece.size()));
    }
    close(pipeFds[1]);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(CliProcess::ReadFile(out), EncryptToHex(WithCrLf(text), "k") + "\n");  // UTF-8 as it is
}

}  // namespace
