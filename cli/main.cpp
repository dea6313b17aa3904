// quorvel-cli: the window's encrypt and decrypt commands for files and pipes.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <vector>

#include "Arguments.h"
#include "Errors.h"
#include "KeySource.h"
#include "cli/io/StandardStreams.h"
#include "cli/work/EncryptDecrypt.h"
#include "codepage/CodePage.h"
#include "version/QuorvelVersion.h"

namespace QuorvelCli {
namespace {

// --help: the usage, the options (from the option table), then how the text and key are taken.
constexpr char HelpBeforeOptions[] = R"(Usage: quorvel-cli encrypt [OPTION]... [FILE]
  or:  quorvel-cli decrypt [OPTION]... [FILE]
  or:  quorvel-cli code-page [--code-page NAME]
Encrypt text to DES hex (ECB, last block zero-filled) or decrypt such hex,
exactly as the Quorvel window does. FILE is read, or standard input when it is
missing or "-".

)";

// The literal begins with a newline, which sets this text off from the option table printed before
// it. Its promises, such as exit status 2 for a wrong command line, have to change together with
// the code that keeps them.
constexpr char HelpAfterOptions[] = R"(
Without --key-file or --key-env the key is asked for on the terminal.
Text is read in the terminal's encoding (or the one --encoding names), its line
breaks become CR LF as in the window's text boxes, and it is converted to the
code page in force (see 'quorvel-cli code-page'); decryption converts back,
with LF line breaks. --encoding is the file's side, --code-page the bytes that
the cipher sees: a GBK file on a UTF-8 system is read with --encoding GBK, and
encrypted as GBK bytes with --code-page 936, as UTF-8 bytes with 65001:
  quorvel-cli encrypt --encoding GBK --code-page 936 --key-file key.txt gbk.txt
Keys are always read in the terminal's encoding.

Lossless or loud: encrypt refuses (exit 1, nothing written) bytes that the
text's encoding can't read, and a character that the code page can't write so
that it reads back the same, or a NUL (with --bytes, a zero byte), since
decryption would not give it back; the message says where. A key byte or
character that can't be read or written so is refused, --lossy or not.
--lossy gives the window's bytes, with a warning that counts what it took.
decrypt refuses a character that the text's encoding can't hold (--lossy
writes '?'), and a zero byte followed by more bytes: a wrong key, several
ciphertexts joined, or a NUL encrypted with --lossy (--lossy writes the
window's cut text). decrypt warns when the hex is not whole 8-byte blocks or
the result is not valid text in the code page. Nothing is written until the
whole input has been read.

The format has no integrity check: a wrong key is noticed only when the bytes
it gives away show it (a zero byte before more text, or bytes that are not text
in the code page), which short texts seldom do; no word is no proof of the key.

Exit status: 0 done, 1 failed (unreadable file, bad hex, a refused text or key,
no key, a wrong key, out of memory), 2 wrong command line.
)";

// The number printed is the one EncryptOrDecrypt() would use with the same options: --code-page
// wins, else CodePage::Active(). With 936 chosen by that name, the line reads "code page 936:
// chosen on the command line (--code-page 936)".
void ShowCodePage(const Options& options) {
    if (options.codePage)
        std::printf("code page %u: chosen on the command line (--code-page %s)\n", *options.codePage,
                    options.codePageName.c_str());
    else
        std::printf("code page %u: %s\n", CodePage::Active(), CodePage::ActiveReason().c_str());
    std::printf("terminal encoding: %s\n", TerminalEncoding().c_str());
}

// Input and output are opened and checked against each other before the key is read, and the
// target gets the result only in the last step. Every failure on the way is an exception, so there
// is no status to return.
void EncryptOrDecrypt(const Options& options) {
    const bool encrypt = options.command == Command::Encrypt;
    const std::string terminal = TerminalEncoding();
    // --encoding changes only how the text is read or written; the key below is still converted
    // from `terminal`.
    const std::string textEncoding = options.encoding.value_or(terminal);
    const unsigned codePage = options.codePage.value_or(CodePage::Active());

    // A missing file or a target that can't be written fails before the key is asked for.
    Input input(options.inputPath);
    const auto output = OutputTo(options.outputPath);
    // -1 means the result goes to a file or device of its own, so FeedsOn() is asked only about a
    // real stream, such as 1 when no -o is given.
    if (const int stream = output->StandardStream(); stream >= 0 && input.FeedsOn(stream))
        throw Failure(input.Name() + ": input file is output file");
    // The comparison is by device and inode, so a second name or a link to the key file is caught
    // too. It must come before Commit(), which would put the result in the key's place.
    if (options.keyFile && output->WritesInto(*options.keyFile))
        throw Failure(*options.keyFile + ": key file is output file");
    // This has to stand before ReadKey(): once the key has been read from a shared stream, the
    // check comes too late.
    if (options.keyFile && input.SharesStreamWith(*options.keyFile))
        throw Failure(*options.keyFile + ": key file is the input (" + input.Name() +
                      "): the key would take the text; give the key or the text in a file of its own");

    const Secret typedKey = ReadKey(options, isatty(STDIN_FILENO) == 1);
    // With --bytes the key's bytes are taken unchanged; otherwise they go from the terminal's
    // encoding to the same code page as the text. `key` must outlive the work below, which gets
    // only a view of it.
    const Secret key(options.bytes ? std::string(typedKey.View())
                                   : KeyToAnsi(typedKey.View(), terminal, codePage));

    // --bytes is tested first and overrides both text conversions. The two others take source
    // before destination, so the code page is second for encryption and first for decryption:
    // --encoding GBK --code-page 936 encrypts with TextToAnsi("GBK", 936, ...).
    const auto conversion =
        options.bytes ? Unconverted(encrypt && options.lossy)
        : encrypt     ? TextToAnsi(textEncoding, codePage, options.lossy, options.encoding.has_value())
                      : AnsiToText(codePage, textEncoding, options.lossy);
    Progress progress(options.progress, isatty(STDERR_FILENO) == 1, input.Size());
    // Encrypt() gets true here only for --bytes without --lossy, the case where the help promises
    // that a zero byte is refused. Decrypt() takes --lossy as it stands, with or without --bytes.
    if (encrypt)
        Encrypt(input, *conversion, key.View(), options.bytes && !options.lossy, options.jobs, *output,
                progress);
    else
        Decrypt(input, *conversion, key.View(), options.lossy, options.jobs, *output, progress);
    // An exception above skips this line and destroys `output` uncommitted.
    output->Commit();
}

// Returning normally means success, which main() turns into status 0. The switch has no default,
// so a compiler can warn when a new Command is not handled.
void Run(const Options& options) {
    switch (options.command) {
        case Command::Help:
            std::fputs(HelpBeforeOptions, stdout);
            std::fputs(OptionsHelp().c_str(), stdout);
            std::fputs(HelpAfterOptions, stdout);
            break;
        case Command::Version:
            std::printf("quorvel-cli %s\n", QuorvelVersion::Text);
            break;
        case Command::ShowCodePage:
            ShowCodePage(options);
            break;
        case Command::Encrypt:
        case Command::Decrypt:
            EncryptOrDecrypt(options);
            break;
    }
    // The results of the prints above are ignored, and buffered text may fail only when it is
    // flushed. Without this check, --help sent to a full disk could still exit with 0.
    if (std::fflush(stdout) != 0) ThrowSystemError("standard output");
}

// Under a tight memory limit (ulimit -v) the C++ runtime can fail to set aside its emergency
// memory for exceptions; a failed allocation then can't even throw std::bad_alloc and ends in
// std::terminate with no exception. That is running out of memory, said as such; a terminate with
// any other exception is a fault of the program and still aborts.
[[noreturn]] void Terminated() {
    const std::exception_ptr current = std::current_exception();
    bool outOfMemory = current == nullptr;
    try {
        // An exception_ptr doesn't tell its type, so the exception is thrown again and sorted by
        // the handlers; the catch-all keeps it from leaving this function.
        if (current) std::rethrow_exception(current);
    } catch (const std::bad_alloc&) {
        outOfMemory = true;
    } catch (...) {
    }
    if (!outOfMemory) std::abort();
    // Sent with write() straight from the array, since stdio might need memory that is no longer
    // there. The -1 leaves out the terminating NUL.
    constexpr char Message[] = "quorvel-cli: out of memory\n";
    (void)!write(STDERR_FILENO, Message, sizeof Message - 1);
    _exit(1);
}

}  // namespace
}  // namespace QuorvelCli

// Converts every outcome of Run() into an exit status and, for failures, a message on standard
// error.
int main(int argc, char** argv) {
    using namespace QuorvelCli;
    std::set_terminate(Terminated);
    // No message here: standard error may be the very stream that could not be opened.
    if (!OpenClosedStandardStreams()) return 1;
    try {
        // The views point into argv, which lasts as long as the program, so no argument is copied
        // here.
        const std::vector<std::string_view> arguments(argv + 1, argv + argc);
        Run(ParseArguments(arguments));
        return 0;
    } catch (const UsageError& error) {
        std::fprintf(stderr, "quorvel-cli: %s\nTry 'quorvel-cli --help'.\n", error.what());
        return error.ExitStatus();
    } catch (const Failure& error) {
        std::fprintf(stderr, "quorvel-cli: %s\n", error.what());
        return error.ExitStatus();
    } catch (const std::bad_alloc&) {
        // This handler must stay above the one for std::exception, the base class of
        // std::bad_alloc, or it would never be reached. Both fall through to the final return of
        // 1.
        std::fputs("quorvel-cli: out of memory\n", stderr);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "quorvel-cli: %s\n", error.what());
    }
    return 1;
}
