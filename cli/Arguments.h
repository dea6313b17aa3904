// The command line: a command, options before or after it, and at most one input file.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace QuorvelCli {

enum class Command { Encrypt, Decrypt, ShowCodePage, Help, Version };

struct Options {
    Command command = Command::Help;
    std::optional<std::string> inputPath;   // none, or "-": standard input
    std::optional<std::string> outputPath;  // none, or "-": standard output
    std::optional<std::string> keyFile;
    std::optional<std::string> keyVariable;
    bool emptyKeyAllowed = false;
    std::optional<unsigned> codePage;     // from --code-page; none: the one in force
    std::string codePageName;             // as given to --code-page
    std::optional<std::string> encoding;  // from --encoding; none: the terminal's
    bool bytes = false;                   // no conversions at all
    bool lossy = false;                   // give what the lossless rule would refuse, with a warning
    bool progress = false;
    unsigned jobs = 0;  // threads that encipher: --jobs; 0: one per core
};

struct ParseState;

// One option of the command line (see AllOptions).
struct OptionRow {
    std::string_view name;    // "--output"
    std::string_view letter;  // "-o", or empty when it has no one-letter form
    std::string_view value;   // the name of its value ("FILE"), empty when it takes none
    std::string_view help;    // what --help says of it, one paragraph
    void (*apply)(ParseState& state, std::string_view option, std::string value);

    bool TakesValue() const { return !value.empty(); }
};

// Every option, in the order --help lists them: the one list that parsing, --help, the man page's
// check and the shell completions read.
std::span<const OptionRow> AllOptions();

// The options part of --help: one entry per option, its help wrapped to the terminal's 80 columns.
std::string OptionsHelp();

// A command as typed, and which it is.
struct CommandName {
    std::string_view name;
    Command command;
};

// Every command that can be typed.
std::span<const CommandName> AllCommands();

// The arguments after the program name. Throws UsageError for a command line that is wrong.
Options ParseArguments(std::span<const std::string_view> arguments);

}  // namespace QuorvelCli
