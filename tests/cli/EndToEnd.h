// The fixture of the tests that run quorvel-cli as a process: a fresh folder to work in, an
// environment set here (so the machine's locale plays no part), a seeded random source.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "CliProcess.h"
#include "cipher/Unit_Quorvel.h"
#include "support/AddressSanitizer.h"

namespace CliTests {

using CliProcess::Feed;
using CliProcess::Result;
namespace fs = std::filesystem;

constexpr std::uint64_t Seed = 1301192013;

// Line breaks as the window's text boxes join them: every LF, CR LF or lone CR as CR LF.
inline std::string WithCrLf(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') {
            out += text[i];
            continue;
        }
        out += "\r\n";
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    }
    return out;
}

class EndToEnd : public testing::Test {
protected:
    CliProcess::TemporaryFolder folder_;
    // A UTF-8 terminal whose locale gives code page 1252; TMPDIR is watched for leftovers.
    std::vector<std::string> environment_{"LC_ALL=C.UTF-8", "PATH=/usr/bin:/bin",
                                          "TMPDIR=" + (folder_.Path() / "tmp").string()};
    std::mt19937_64 random_{Seed};

    EndToEnd() {
        fs::create_directory(folder_.Path() / "tmp");
        // CI runs these tests once per path of the DES engine: whatever the tests start runs on it.
        // Last, so that environment[0] stays LC_ALL.
        if (const char* forced = std::getenv("QUORVEL_DES_PATH"))
            environment_.push_back(std::string("QUORVEL_DES_PATH=") + forced);
    }

    // quorvel-cli with these arguments, as Run() starts it, for changes before CliProcess::Start.
    CliProcess::Run Prepared(std::vector<std::string> arguments, std::string input = "",
                             Feed feed = Feed::File) {
        arguments.insert(arguments.begin(), QUORVEL_CLI);
        CliProcess::Run run;
        run.arguments = std::move(arguments);
        run.environment = environment_;
        run.input = std::move(input);
        run.feed = feed;
        run.workingFolder = folder_.Path();
        return run;
    }

    Result Run(std::vector<std::string> arguments, std::string input = "", Feed feed = Feed::File) {
        return CliProcess::Start(Prepared(std::move(arguments), std::move(input), feed));
    }

    std::string File(const std::string& name, const std::string& bytes) { return folder_.Write(name, bytes); }

    std::string RandomBytes(std::size_t size, bool noZero = false) {
        std::string bytes(size, '\0');
        for (char& byte : bytes) byte = static_cast<char>(noZero ? 1 + random_() % 255 : random_());
        return bytes;
    }

    // Random UTF-8 text with line breaks of every kind, characters of one to four bytes.
    std::string RandomText(std::size_t characters) {
        static const char* const pieces[] = {"a",  "Z", " ",  "9",  "\n", "\r\n",
                                             "\r", "é", "中", "文", "€",  "😀"};
        std::string text;
        for (std::size_t i = 0; i < characters; ++i) text += pieces[random_() % std::size(pieces)];
        return text;
    }

    bool TmpIsEmpty() const { return fs::is_empty(folder_.Path() / "tmp"); }
};

#ifdef SANITIZED_BUILD
constexpr bool Sanitized = true;  // its own handler reports a fault and exits
#else
constexpr bool Sanitized = false;
#endif

inline bool IsRoot() { return geteuid() == 0; }

// Whether this machine lets the tests mount in a private mount namespace (root, and a container
// that allows it).
inline bool CanMount() {
    static const bool can = IsRoot() && std::system("unshare -m --propagation private true 2>/dev/null") == 0;
    return can;
}

// `run` started in a private mount namespace after the shell commands `setup`.
inline void InMountNamespace(CliProcess::Run& run, const std::string& setup) {
    const std::vector<std::string> prefix = {"/usr/bin/unshare",
                                             "-m",
                                             "--propagation",
                                             "private",
                                             "/bin/sh",
                                             "-c",
                                             setup + " && exec \"$0\" \"$@\""};
    run.arguments.insert(run.arguments.begin(), prefix.begin(), prefix.end());
}

// `run` started as user nobody.
inline void AsNobody(CliProcess::Run& run) {
    const std::vector<std::string> prefix = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534",
                                             "--clear-groups", "--"};
    run.arguments.insert(run.arguments.begin(), prefix.begin(), prefix.end());
}

// A signal that the processor raises on a fault (kill can send it too).
inline bool IsFault(int signal) {
    return signal == SIGSEGV || signal == SIGBUS || signal == SIGILL || signal == SIGFPE;
}

inline void ExpectSuccess(const Result& result) {
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.err, "");
}

// What encrypt --bytes --lossy says of the zero bytes in `bytes`, read from `name`.
inline std::string ZeroBytesWarning(const std::string& name, std::string_view bytes) {
    const auto zeros = std::count(bytes.begin(), bytes.end(), '\0');
    if (zeros == 0) return "";
    return "quorvel-cli: warning: " + name + ": " + std::to_string(zeros) +
           (zeros == 1 ? " zero byte was" : " zero bytes were") +
           " encrypted; decryption cuts the text at the first\n";
}

// What encrypting "Hello" under the key "k" writes.
inline const std::string HelloHex = Unit_Quorvel::EncryptToHex("Hello", "k") + "\n";

// Waits (up to 20 s) until `done` holds.
template <typename Done>
bool WaitFor(Done done) {
    for (int i = 0; i < 2000; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

}  // namespace CliTests
