// quorvel-cli: the window's encrypt and decrypt commands for files and pipes.
#include <unistd.h>

#include <cstdio>
#include <new>
#include <vector>

#include "Arguments.h"
#include "EncryptDecrypt.h"
#include "Errors.h"
#include "KeySource.h"
#include "StandardStreams.h"
#include "codepage/CodePage.h"
#include "version/QuorvelVersion.h"

namespace QuorvelCli {
namespace {

constexpr char HelpText[] = R"(Usage: quorvel-cli encrypt [OPTION]... [FILE]
  or:  quorvel-cli decrypt [OPTION]... [FILE]
  or:  quorvel-cli code-page [--code-page NAME]
Encrypt text to DES hex (ECB, last block zero-filled) or decrypt such hex, exactly as the
Quorvel window does. FILE is read, or standard input when it is missing or "-".

  -o, --output FILE     write FILE ("-": standard output); a regular file is
                        replaced only once the whole result is ready, a
                        device or FIFO is written then
      --key-file FILE   the key is FILE's bytes, less one trailing line break
      --key-env NAME    the key is the value of environment variable NAME
      --empty-key       allow an empty key
      --code-page NAME  the ANSI code page of the text: a number (936, 1252, 65001)
                        or a name (GBK, windows-1252, UTF-8, ...)
      --bytes           take and give the bytes as they are: no code page, no
                        line-break conversion
      --lossy           encrypt even what can't come back (see below), giving
                        exactly the window's bytes
      --progress        show progress on standard error
  -j, --jobs N          encipher with N threads (default: one per core)
  -h, --help            show this help and exit
      --version         show the version and exit

Without --key-file or --key-env the key is asked for on the terminal.
Text is read in the terminal's encoding, its line breaks become CR LF as in the
window's text boxes, and it is converted to the code page in force
(see 'quorvel-cli code-page'); decryption converts back, with LF line breaks.

Lossless or loud: encrypt refuses (exit 1, nothing written) a text holding a
character that the code page can't write so that it reads back the same, or a
NUL (with --bytes, a zero byte), since decryption would not give it back; the
message names the line, column and character. --lossy encrypts it anyway. A key
character that the code page can't write so is refused, --lossy or not.
decrypt warns when the hex is not whole 8-byte blocks or the result is not valid
text in the code page. Nothing is written until the whole input has been read.

Exit status: 0 done, 1 failed (unreadable file, bad hex, a refused text or key,
out of memory), 2 wrong command line.
)";

void ShowCodePage(const Options& options) {
    if (options.codePage)
        std::printf("code page %u: chosen on the command line (--code-page %s)\n", *options.codePage,
                    options.codePageName.c_str());
    else
        std::printf("code page %u: %s\n", CodePage::Active(), CodePage::ActiveReason().c_str());
    std::printf("terminal encoding: %s\n", TerminalEncoding().c_str());
}

void EncryptOrDecrypt(const Options& options) {
    const bool encrypt = options.command == Command::Encrypt;
    const std::string terminal = TerminalEncoding();
    const unsigned codePage = options.codePage.value_or(CodePage::Active());

    // A missing file or a target that can't be written fails before the key is asked for.
    Input input(options.inputPath);
    const auto output = OutputTo(options.outputPath);
    if (output->IsStandardOutput() && input.FeedsOn(STDOUT_FILENO))
        throw Failure(input.Name() + ": input file is output file");

    const Secret typedKey = ReadKey(options, isatty(STDIN_FILENO) == 1);
    const Secret key(options.bytes ? std::string(typedKey.View())
                                   : KeyToAnsi(typedKey.View(), terminal, codePage));

    const auto conversion = options.bytes ? Unconverted()
                            : encrypt     ? TextToAnsi(terminal, codePage, options.lossy)
                                          : AnsiToText(codePage, terminal);
    Progress progress(options.progress, isatty(STDERR_FILENO) == 1, input.Size());
    if (encrypt)
        Encrypt(input, *conversion, key.View(), options.bytes && !options.lossy, options.jobs, *output,
                progress);
    else
        Decrypt(input, *conversion, key.View(), options.jobs, *output, progress);
    output->Commit();
}

void Run(const Options& options) {
    switch (options.command) {
        case Command::Help:
            std::fputs(HelpText, stdout);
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
    if (std::fflush(stdout) != 0) ThrowSystemError("standard output");
}

}  // namespace
}  // namespace QuorvelCli

int main(int argc, char** argv) {
    using namespace QuorvelCli;
    if (!OpenClosedStandardStreams()) return 1;
    try {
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
        std::fputs("quorvel-cli: out of memory\n", stderr);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "quorvel-cli: %s\n", error.what());
    }
    return 1;
}
