#include "KeySource.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>

#include "Errors.h"
#include "cipher/Wipe.h"
#include "cli/io/FileDescriptor.h"
#include "cli/io/Interruption.h"

namespace QuorvelCli {
namespace {

// Far beyond any real key; keeps the buffer fixed (see Secret). A key file may hold two bytes
// more, the line break that ends it.
constexpr std::size_t MaxKeySize = 1 << 20;
constexpr std::size_t MaxKeyBytes = MaxKeySize + 2;

[[noreturn]] void RefuseLongKey(const std::string& what) {
    throw Failure(what + ": the key is longer than 1 MiB");
}

// Reads into the secret until end of file, or up to and without a line feed when `oneLine` (a
// terminal in canonical mode gives one line per read).
void ReadInto(Secret& key, int fd, bool oneLine, const std::string& what) {
    char piece[4096];
    for (bool done = false; !done;) {
        const std::size_t got = ReadSome(fd, piece, what);
        done = got == 0;
        for (std::size_t i = 0; i < got && !done; ++i) {
            if (oneLine && piece[i] == '\n') {
                done = true;
            } else if (key.Size() < key.Capacity()) {
                key.Append(piece[i]);
            } else {
                Wipe::Bytes(piece, sizeof piece);
                RefuseLongKey(what);
            }
        }
    }
    Wipe::Bytes(piece, sizeof piece);
}

Secret FromVariable(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    if (value == nullptr) throw Failure("environment variable " + name + " is not set");
    Secret key(std::string_view(value).size());
    for (const char* c = value; *c != '\0'; ++c) key.Append(*c);
    return key;
}

// The terminal while the key is typed: one line at a time (canonical mode: Enter ends it, Ctrl-C
// interrupts) without echo, whatever state the terminal was left in (raw mode among them).
termios KeyTyping(const termios& saved) {
    termios typing = saved;
    typing.c_lflag |= ICANON | ISIG | ECHONL;
    typing.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    typing.c_iflag |= ICRNL;
    typing.c_iflag &= ~static_cast<tcflag_t>(INLCR | IGNCR);
    typing.c_oflag |= OPOST | ONLCR;
    return typing;
}

// A terminal keeps at most this many bytes of a line being typed (Linux: 4096 with the line feed)
// and drops what comes after in silence, so a key that fills the line may have been cut.
constexpr std::size_t TerminalLine = 4095;

// One line typed on the terminal with echo off; the terminal is set back even when interrupted,
// and while the program is stopped (Ctrl-Z).
Secret Prompt(int tty, std::string_view prompt) {
    termios saved{};
    if (tcgetattr(tty, &saved) != 0) ThrowSystemError("/dev/tty");
    const termios silent = KeyTyping(saved);
    RestoreTerminalOnSignal(tty, saved, silent, prompt);
    (void)!write(tty, prompt.data(), prompt.size());
    if (tcsetattr(tty, TCSAFLUSH, &silent) != 0) ThrowSystemError("/dev/tty");
    Secret key(MaxKeySize);
    try {
        ReadInto(key, tty, true, "/dev/tty");
    } catch (...) {
        RestoreTerminal();
        throw;
    }
    RestoreTerminal();
    if (key.Size() >= TerminalLine)
        throw Failure(
            "the key fills the terminal's line of " + std::to_string(TerminalLine) +
            " bytes, so the terminal may have cut it; give a key this long with --key-file or --key-env");
    if (key.View().ends_with('\r')) key.DropBack(1);
    return key;
}

Secret FromTerminal(bool confirm) {
    const FileDescriptor tty(open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (tty.Get() < 0) ThrowSystemError("can't ask for the key: /dev/tty");
    Secret key = Prompt(tty.Get(), "Key: ");
    if (confirm && Prompt(tty.Get(), "Key again: ").View() != key.View()) throw Failure("the keys differ");
    return key;
}

Secret FromSource(const Options& options, bool standardInputIsTerminal) {
    if (options.keyFile) return ReadKeyFile(*options.keyFile);
    if (options.keyVariable) return FromVariable(*options.keyVariable);
    if (standardInputIsTerminal) return FromTerminal(options.command == Command::Encrypt);
    throw Failure("no key: give --key-file or --key-env when standard input is not a terminal");
}

}  // namespace

Secret ReadKeyFile(const std::string& path) {
    const FileDescriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.Get() < 0) ThrowSystemError(path);
    Secret key(MaxKeyBytes);
    ReadInto(key, file.Get(), false, path);
    key.DropBack(key.Size() - KeyFromFileBytes(key.View()).size());
    if (key.Size() > MaxKeySize) RefuseLongKey(path);
    return key;
}

std::string_view KeyFromFileBytes(std::string_view fileBytes) {
    if (fileBytes.ends_with("\r\n")) return fileBytes.substr(0, fileBytes.size() - 2);
    if (fileBytes.ends_with('\n')) return fileBytes.substr(0, fileBytes.size() - 1);
    return fileBytes;
}

Secret ReadKey(const Options& options, bool standardInputIsTerminal) {
    Secret key = FromSource(options, standardInputIsTerminal);
    if (key.Size() == 0 && !options.emptyKeyAllowed)
        throw Failure("the key is empty; give --empty-key to use an empty key");
    return key;
}

}  // namespace QuorvelCli
