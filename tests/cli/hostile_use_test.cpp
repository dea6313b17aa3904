// quorvel-cli used as a hostile user would: targets that are no regular files, a target the user
// may not write, input that is also the output, closed standard streams, signals in mid-run, cut
// hex, running out of memory. Each ends with the right result, or with a message and exit status 1
// and nothing lost or left behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <set>
#include <thread>

#include "EndToEnd.h"
#include "cipher/Unit_Quorvel.h"

namespace {

using namespace CliTests;
using Unit_Quorvel::EncryptToHex;

// A sorted set of the bare names, not of subfolders' contents, so two snapshots of a folder
// compare equal whatever order the directory lists them in.
std::set<std::string> Names(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
    return names;
}

// Whether process `pid` holds open a file in `folder` other than `except`.
bool HoldsFileIn(int pid, const fs::path& folder, const fs::path& except) {
    // With an error code in place of exceptions, a process that has already gone gives an empty
    // listing and so false, and a descriptor closed in the meantime reads as an empty path, which
    // matches nothing.
    std::error_code error;
    for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
        const std::string target = fs::read_symlink(fd.path(), error).string();
        // The link of an unnamed file still reads as a path under its folder, so the prefix finds
        // named and unnamed files alike. The added slash keeps a sibling such as /tmp/ab from
        // matching /tmp/a.
        if (target.starts_with(folder.string() + "/") && target != except.string()) return true;
    }
    return false;
}

// --- -o ---

TEST_F(EndToEnd, WritesStraightToATargetThatIsNoRegularFile) {
    const std::string key = File("key", "k");
    struct Case {
        std::string target;
        std::string out;  // what standard output gets
    };
    const Case cases[] = {
        {"-", HelloHex}, {"/dev/stdout", HelloHex}, {"/dev/fd/1", HelloHex}, {"/dev/null", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        // Noted before the runs: a program that renamed a finished file over its target would
        // replace the link itself, and the check after the loop would see the change.
        const bool link = fs::is_symlink(c.target);
        for (const std::string command : {"encrypt", "decrypt"}) {
            const std::string input = command == "encrypt" ? "Hello" : HelloHex;
            const Result result = Run({command, "--key-file", key, "-o", c.target}, input);
            ExpectSuccess(result);
            // Encryption gives c.out as it stands. Decryption gives "Hello" where c.out holds the
            // hex, and nothing for /dev/null, whose c.out is empty.
            EXPECT_EQ(result.out, command == "encrypt" ? c.out : c.out.empty() ? "" : "Hello");
        }
        EXPECT_EQ(fs::is_symlink(c.target), link);
        EXPECT_FALSE(c.target != "-" && fs::is_regular_file(c.target));
    }
    // The program runs in the test's folder, so taking "-" for a file name would leave a file of
    // that name there.
    EXPECT_FALSE(fs::exists(folder_.Path() / "-"));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST_F(EndToEnd, WritesIntoAFifo) {
    const fs::path fifo = folder_.Path() / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);  // so that the writer's open goes on
    ASSERT_GE(reader, 0);
    ExpectSuccess(Run({"encrypt", "--key-file", File("key", "k"), "-o", fifo}, "Hello"));
    // The program has ended by now and its one line waits in the pipe, so a single read gets it
    // all. "Hello" fills one block, 16 digits and a line end, and the zeroed rest of the buffer
    // ends the string.
    char got[64] = {};
    EXPECT_EQ(read(reader, got, sizeof got), static_cast<ssize_t>(HelloHex.size()));
    close(reader);
    EXPECT_EQ(std::string(got), HelloHex);
    EXPECT_TRUE(fs::is_fifo(fifo));
}

TEST_F(EndToEnd, WritesIntoAUnixSocket) {
    const fs::path path = folder_.Path() / "socket";
    // Close-on-exec keeps the listening socket out of the program that the test starts.
    const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // At most one byte less than the array is copied into the zeroed address, so the path keeps
    // its closing zero.
    path.string().copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener, 1), 0);
    std::string got;
    // The reading is done on a thread of its own because Run below returns only when the program
    // has ended. The loop stops when read gives 0, once the program's end of the connection is
    // closed.
    std::thread reader([&] {
        const int connection = accept(listener, nullptr, nullptr);
        if (connection < 0) return;  // the program never came
        char piece[256];
        for (ssize_t n; (n = read(connection, piece, sizeof piece)) > 0;)
            got.append(piece, static_cast<std::size_t>(n));
        close(connection);
    });
    ExpectSuccess(Run({"encrypt", "--key-file", File("key", "k"), "-o", path}, "Hello"));
    shutdown(listener, SHUT_RDWR);  // ends a wait in accept() if the program never connected
    // The thread appends to `got` and uses the listener, so it must be finished before the one is
    // compared and the other closed.
    reader.join();
    close(listener);
    EXPECT_EQ(got, HelloHex);
    EXPECT_TRUE(fs::is_socket(path));
}

TEST_F(EndToEnd, RefusesATargetTheUserMayNotWrite) {
    const fs::path target = folder_.Write("read-only.hex", "precious");
    fs::permissions(target, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    environment_.push_back("KEY=k");
    // The key comes from the environment, so the other user that the program may run as needs no
    // access to a key file.
    CliProcess::Run run = Prepared({"encrypt", "--key-env", "KEY", "-o", "read-only.hex"}, "Hello");
    // As root, run as "nobody", for whom the folder is open but the file is read-only.
    if (IsRoot()) {
        // Permission bits don't hold root back, so a run as root would write the file and test
        // nothing.
        AsNobody(run);
        // Renaming a new file over the target needs write permission on the folder alone. With the
        // folder open to everybody, the refusal has to come from the program heeding the file's
        // own mode.
        fs::permissions(folder_.Path(), fs::perms::all);
        if (!fs::exists(run.arguments[0])) GTEST_SKIP() << "needs setpriv to run as another user";
    }
    const Result refused = CliProcess::Start(run);
    EXPECT_EQ(refused.exitStatus, 1);
    EXPECT_EQ(refused.err, "quorvel-cli: read-only.hex: Permission denied\n");
    EXPECT_EQ(CliProcess::ReadFile(target), "precious");
    // The old mode shows that the file was neither made writable for the attempt nor replaced by
    // one with other permissions.
    EXPECT_EQ(fs::status(target).permissions(),
              fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

    // A folder is no target either: refused before any work, not after it.
    fs::create_directory(folder_.Path() / "folder");
    const Result folderTarget = Run({"encrypt", "--key-env", "KEY", "-o", "folder"}, "Hello");
    EXPECT_EQ(folderTarget.exitStatus, 1);
    EXPECT_EQ(folderTarget.err, "quorvel-cli: folder: Is a directory\n");
    // An empty folder shows that no work file was left inside the target either.
    EXPECT_TRUE(fs::is_empty(folder_.Path() / "folder"));
}

TEST_F(EndToEnd, KeepsOwnerAndGroupOfAReplacedFile) {
    if (!IsRoot()) GTEST_SKIP() << "only root can give a file to another user";
    const fs::path target = folder_.Write("theirs.hex", "old");
    // These ids differ from root's 0, so a replacement file left with the ownership of the user
    // who runs the program would fail the checks below.
    ASSERT_EQ(chown(target.c_str(), 65534, 65534), 0);
    ExpectSuccess(Run({"encrypt", "--key-file", File("key", "k"), "-o", target}, "Hello"));
    struct stat status {};
    ASSERT_EQ(stat(target.c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, 65534u);
    EXPECT_EQ(status.st_gid, 65534u);
    EXPECT_EQ(CliProcess::ReadFile(target), HelloHex);
}

// --- Input that is the output ---

TEST_F(EndToEnd, RefusesToAppendToItsOwnInput) {
    const std::string key = File("key", "k");
    // 300 << 10 is 307200 bytes against a piece of 262144, so a program that wrote while reading
    // would append its first output before it met the end of the input, and then read that output
    // too.
    const std::string text(300 << 10, 'x');  // over one piece
    const std::pair<std::string, std::string> cases[] = {{"encrypt", text},
                                                         {"decrypt", EncryptToHex(text, "k")}};
    for (const auto& [command, input] : cases) {
        SCOPED_TRACE(command);
        const fs::path path = folder_.Write("self.txt", input);
        // No -o and "-o -" both mean standard output, so both must be refused.
        for (const std::vector<std::string>& extra : std::vector<std::vector<std::string>>{{}, {"-o", "-"}}) {
            std::vector<std::string> arguments = {command, "--key-file", key, path};
            arguments.insert(arguments.end(), extra.begin(), extra.end());
            CliProcess::Run run = Prepared(arguments);
            // Standard output is the input file itself, opened for appending, as a shell's >>
            // would do.
            run.appendedOutput = path;
            const Result refused = CliProcess::Start(run);
            EXPECT_EQ(refused.exitStatus, 1);
            EXPECT_EQ(refused.err, "quorvel-cli: " + path.string() + ": input file is output file\n");
            // Compared inside EXPECT_TRUE so that a failure doesn't print hundreds of kilobytes.
            EXPECT_TRUE(CliProcess::ReadFile(path) == input) << "the input changed";
        }
    }
    // Replacing the input with -o stays allowed: it is read whole before it is replaced.
    const fs::path path = folder_.Write("self.txt", "Hello");
    ExpectSuccess(Run({"encrypt", "--key-file", key, "-o", path, path}));
    EXPECT_EQ(CliProcess::ReadFile(path), HelloHex);
}

// --- Closed standard streams ---

TEST_F(EndToEnd, ClosedStandardStreamsLoseNothing) {
    const std::string key = File("key", "k");
    const std::string text(5 << 20, 't');  // over the 4 MiB held in memory: the rest is spooled
    const std::string hexFile = File("big.hex", EncryptToHex(text, "k"));

    CliProcess::Run noOutput = Prepared({"decrypt", "--key-file", key, hexFile});
    // A newly opened file takes the lowest free descriptor. With 1 closed, a file that the program
    // opens could become its "standard output" and swallow the result, hence a refusal and not a
    // silent success.
    noOutput.closed = {STDOUT_FILENO};
    const Result refused = CliProcess::Start(noOutput);
    EXPECT_EQ(refused.exitStatus, 1);
    EXPECT_EQ(refused.err, "quorvel-cli: standard output is closed: the result has nowhere to go\n");

    CliProcess::Run noInput = Prepared({"encrypt", "--key-file", key});
    // A closed input must not pass for an empty text, which would encrypt to a valid block and
    // exit with 0.
    noInput.closed = {STDIN_FILENO};
    const Result nothingRead = CliProcess::Start(noInput);
    EXPECT_EQ(nothingRead.exitStatus, 1);
    EXPECT_EQ(nothingRead.out, "");

    // Without standard error the progress lines go nowhere, and never into the result.
    for (const std::vector<std::string>& target :
         std::vector<std::vector<std::string>>{{}, {"-o", "out.txt"}}) {
        std::vector<std::string> arguments = {"decrypt", "--progress", "--bytes", "--key-file", key};
        arguments.insert(arguments.end(), target.begin(), target.end());
        CliProcess::Run noErrors = Prepared(arguments, CliProcess::ReadFile(hexFile));
        // With descriptor 2 free, the spool or the output file could take its number and the
        // progress lines would land in it. The text is over the memory limit so that a spool is in
        // play.
        noErrors.closed = {STDERR_FILENO};
        const Result result = CliProcess::Start(noErrors);
        EXPECT_EQ(result.exitStatus, 0);
        const std::string got =
            target.empty() ? result.out : CliProcess::ReadFile(folder_.Path() / "out.txt");
        EXPECT_TRUE(got == text) << "result of " << got.size() << " bytes";
    }
}

// --- Signals ---

TEST_F(EndToEnd, ASignalInMidRunLeavesNothingBehind) {
    // Child processes inherit the limit. Signals such as SIGQUIT and SIGSEGV dump core by default,
    // and a core file in the folder would count as something left behind.
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    const std::string key = File("key", "k");
    const std::string hex = EncryptToHex(std::string(1 << 20, 'p'), "k");
    // Taken once the key file exists and before any run, so it holds no out.txt: an interrupted
    // run must not leave even a partial result under the final name.
    const auto before = Names(folder_.Path());
    // Without /proc the result is built in a named file (as on file systems without unnamed ones),
    // which the signal's handler removes; SIGKILL can't be handled, so it is left out there.
    for (const bool named : {false, true}) {
        SCOPED_TRACE(named ? "named file (no /proc)" : "unnamed file");
        if (named && !CanMount()) {
            std::cout << "skipped (needs root and a private mount namespace): the named file\n";
            continue;
        }
        // Each of these ends a process by default. SIGKILL runs no handler, so there the unnamed
        // file has to vanish by itself when the process dies.
        for (const int signal : {SIGQUIT, SIGPIPE, SIGXFSZ, SIGUSR1, SIGUSR2, SIGALRM, SIGTERM, SIGINT,
                                 SIGHUP, SIGSTKFLT, SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGKILL}) {
            if (named && signal == SIGKILL) continue;
            SCOPED_TRACE(strsignal(signal));
            for (const std::string command : {"decrypt", "encrypt"}) {
                CliProcess::Run run = Prepared({command, "--bytes", "--key-file", key, "-o", "out.txt"});
                // The unmount stays within the program's own mount namespace. The test keeps its
                // /proc, which HoldsFileIn reads.
                if (named) InMountNamespace(run, "umount -l /proc");
                CliProcess::Running running(run);
                // 600000 bytes are more than two pieces of 262144, so work is under way, and the
                // pipe stays open, so the program can't finish. For encrypt the hex serves as
                // plain text.
                running.Write(std::string_view(hex).substr(0, 600000));  // more to come: the run waits
                // Without this wait the signal could arrive before there was a file to clean up,
                // and the test would pass for nothing. The key file lies in the same folder, so it
                // is left out of the search.
                ASSERT_TRUE(WaitFor([&] { return HoldsFileIn(running.Pid(), folder_.Path(), key); }));
                kill(running.Pid(), signal);
                const Result result = running.Wait();
                // The program must die of the signal itself, not exit normally after cleaning up,
                // so that its parent sees the true cause. A sanitizer catches faults with handlers
                // of its own and ends the process its own way.
                if (!(Sanitized && IsFault(signal))) {
                    EXPECT_EQ(result.signal, signal) << result.err;
                }
                EXPECT_EQ(Names(folder_.Path()), before) << command;
                EXPECT_TRUE(TmpIsEmpty());
            }
        }
    }
}

// --- Cut hex ---

TEST_F(EndToEnd, WarnsOfHexThatIsNotWholeBlocks) {
    const std::string key = File("key", "secret\n");
    // These 16 bytes make two blocks, 32 digits. Of the lengths tried, 16 and 32 are whole blocks,
    // while 1, 15, 17 and 31 end inside one and bring the warning, still with exit status 0.
    const std::string hex = EncryptToHex("Hello, more text", "secret");
    for (const std::size_t digits : {1u, 15u, 16u, 17u, 31u, 32u}) {
        const Result result = Run({"decrypt", "--bytes", "--key-file", key}, hex.substr(0, digits) + "\n");
        EXPECT_EQ(result.exitStatus, 0) << digits;
        EXPECT_EQ(result.err, digits % 16 == 0
                                  ? ""
                                  : "quorvel-cli: warning: standard input: " + std::to_string(digits) +
                                        (digits == 1 ? " digit" : " digits") +
                                        ": not whole 8-byte blocks \u2014 was it cut?\n")
            << digits;
    }
}

TEST_F(EndToEnd, SkipsAByteOrderMarkBeforeTheHexWithANote) {
    const std::string key = File("key", "secret\n");
    const Result result =
        Run({"decrypt", "--key-file", key}, "\xEF\xBB\xBF" + EncryptToHex("Hello", "secret") + "\r\n");
    // The mark is only noted on standard error: the status stays 0 and the output is the plain
    // text alone.
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.out, "Hello");
    EXPECT_EQ(result.err,
              "quorvel-cli: note: standard input: skipped the UTF-8 byte-order mark at its start\n");
}

// --- Out of memory ---

// Under a small address-space limit the C++ runtime may have no memory set aside for throwing
// std::bad_alloc: every limit gives the whole result, "out of memory" with exit 1, or (below what
// the loader needs) no start at all, never an abort.
TEST_F(EndToEnd, AMemoryLimitIsOutOfMemoryNeverAnAbort) {
    if (Sanitized) GTEST_SKIP() << "AddressSanitizer reserves far more address space than any such limit";
    const std::string key = File("key", "k");
    int outOfMemory = 0;
    // 81 limits, each with both commands, so that memory runs out at many different points of a
    // run.
    for (int kibibytes = 4000; kibibytes <= 12000; kibibytes += 100) {
        for (const std::string command : {"encrypt", "decrypt"}) {
            std::string shell = "ulimit -v " + std::to_string(kibibytes);
            // exec puts the program in the shell's place under the same limit, so the exit status
            // or signal seen is the program's own.
            shell.append(" && exec " QUORVEL_CLI " ").append(command).append(" --key-file ").append(key);
            const Result result = CliProcess::Start(
                {{"/bin/sh", "-c", shell}, environment_, command == "encrypt" ? "Hello" : HelloHex});
            const bool whole =
                result.exitStatus == 0 && result.out == (command == "encrypt" ? HelloHex : "Hello");
            const bool loud =
                result.exitStatus == 1 && result.out.empty() && result.err == "quorvel-cli: out of memory\n";
            // 127 is the status of a program that could not be loaded, for which no message is
            // asked.
            const bool notStarted = result.exitStatus == 127 && result.out.empty();
            EXPECT_TRUE(whole || loud || notStarted)
                << command << " under ulimit -v " << kibibytes << ": exit " << result.exitStatus
                << ", signal " << result.signal << ", " << result.err;
            outOfMemory += loud;
        }
    }
    // If every limit were either ample or too small to start under, the loop would pass without
    // once running the program out of memory.
    EXPECT_GT(outOfMemory, 0) << "no limit ran the program out of memory";
}

TEST_F(EndToEnd, RunningOutOfMemoryAnywhereIsAnErrorAndWritesNothing) {
    if (Sanitized) GTEST_SKIP() << "AddressSanitizer's allocator can't be replaced by LD_PRELOAD";
    const std::string key = File("key", "k");
    const std::string text = "中文\nHello, world\n" + std::string(3000, 'z');
    struct Case {
        std::vector<std::string> arguments;
        // Whichever of these a case leaves empty is filled in by the loop, from a run of the
        // program itself.
        std::string input, expected;
    };
    const Case cases[] = {
        {{"encrypt", "--code-page", "936", "--key-file", key}, text, {}},
        {{"decrypt", "--code-page", "936", "--key-file", key}, {}, text},
    };
    const std::string countFile = folder_.Path() / "count";
    environment_.push_back("LD_PRELOAD=" QUORVEL_FAIL_ALLOCATION_LIBRARY);
    for (Case c : cases) {
        SCOPED_TRACE(c.arguments[0]);
        // These two runs come before the counting and failing variables are set, so the input and
        // the expected output are those of undisturbed runs. `c` is a copy, so it can be filled
        // in.
        if (c.input.empty()) c.input = Run({"encrypt", "--code-page", "936", "--key-file", key}, text).out;
        if (c.expected.empty()) c.expected = Run(c.arguments, c.input).out;
        environment_.push_back("QUORVEL_COUNT_ALLOCATIONS=" + countFile);
        ExpectSuccess(Run(c.arguments, c.input));
        // pop_back takes off the variable pushed last, so each push needs its pop before the next
        // one, or later runs would inherit the setting.
        environment_.pop_back();
        const unsigned long calls = std::stoul(CliProcess::ReadFile(countFile));
        ASSERT_GT(calls, 0u) << "the library was not loaded";

        int outOfMemory = 0;
        // One run for each allocation counted: with 3 calls, the first fails in run 1, the second
        // in run 2, the third in run 3.
        for (unsigned long failing = 1; failing <= calls; ++failing) {
            environment_.push_back("QUORVEL_FAIL_ALLOCATION=" + std::to_string(failing));
            const Result result = Run(c.arguments, c.input);
            environment_.pop_back();
            outOfMemory += result.err == "quorvel-cli: out of memory\n";
            // A run may survive a failed allocation, but then its output must be complete.
            const bool whole = result.exitStatus == 0 && result.out == c.expected;
            // Any message will do here, since a failure inside a library may surface as another
            // error. What matters is status 1 and no partial output.
            const bool loud = result.exitStatus == 1 && result.out.empty() && !result.err.empty();
            ASSERT_TRUE(whole || loud)
                << "allocation " << failing << " of " << calls << " failed: exit " << result.exitStatus
                << ", " << result.out.size() << " bytes out, " << result.err;
        }
        // At least one failure must be reported as what it is, whatever other messages were
        // accepted above.
        EXPECT_GT(outOfMemory, 0);
    }
}

}  // namespace
