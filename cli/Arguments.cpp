/*
 * Turns the command line's arguments into one Options value, or throws UsageError at the first
 * thing that does not fit. The parse loop splits an argument into option and value, finds the
 * option's row in OptionTable and calls the row's handler, which writes into a ParseState;
 * operands fill in the command and then the input file. Handlers judge their own value as soon as
 * it is met, while rules between options wait until the whole list is read. The help text is laid
 * out from the same table, so a new row is both parsed and listed.
 */
#include "Arguments.h"

#include <algorithm>

#include "Errors.h"
#include "cli/text/Iconv.h"
#include "codepage/CodePageTable.h"

namespace QuorvelCli {

// The two flags stay apart from options.command, so that a command operand met after --help can't
// overwrite the request.
struct ParseState {
    Options options;
    bool helpAsked = false;
    bool versionAsked = false;
};

namespace {

constexpr CommandName Commands[] = {
    {"encrypt", Command::Encrypt},
    {"decrypt", Command::Decrypt},
    {"code-page", Command::ShowCodePage},
};

// Handlers call this before they store a value. Plain switches such as --lossy don't: setting them
// to true twice changes nothing.
void RefuseRepeat(bool given, std::string_view option) {
    if (given) throw UsageError("option " + std::string(option) + " is given twice");
}

// Refusing an empty value means that a filled slot holds a name: "--output=" throws here. `option`
// is the spelling the user typed, so the message says "-o" or "--output" accordingly.
void SetOnce(std::optional<std::string>& slot, std::string value, std::string_view option) {
    RefuseRepeat(slot.has_value(), option);
    if (value.empty()) throw UsageError("option " + std::string(option) + " is given an empty name");
    slot = std::move(value);
}

// --jobs: a whole number of threads, 1 to MaxJobs.
constexpr unsigned MaxJobs = 1024;
unsigned ParseJobs(const std::string& value) {
    unsigned jobs = 0;
    // Digits alone rule out the signs and leading blanks that stoul would accept, and four
    // characters at most keep it from throwing out_of_range. So "0008" gives 8, but "00008" is
    // refused.
    const bool digitsOnly =
        !value.empty() && value.size() <= 4 && value.find_first_not_of("0123456789") == value.npos;
    if (digitsOnly) jobs = static_cast<unsigned>(std::stoul(value));
    // Text that failed the test above left `jobs` at 0, so it shares this error with "0" and
    // "2000".
    if (jobs < 1 || jobs > MaxJobs)
        throw UsageError("--jobs takes a whole number from 1 to " + std::to_string(MaxJobs) + ", not '" +
                         value + "'");
    return jobs;
}

// Every option, in the order --help lists them: its names, the name of its value (none when it
// takes none), what --help says of it, and what it does.
// Each handler has the table's one signature, whether it moves the value on or ignores it.
// NOLINTBEGIN(performance-unnecessary-value-param)
constexpr OptionRow OptionTable[] = {
    {"--output", "-o", "FILE",
     "write FILE (\"-\": standard output); a regular file is replaced only once the whole result is "
     "ready, a device or FIFO is written then",
     [](ParseState& state, std::string_view option, std::string value) {
         SetOnce(state.options.outputPath, std::move(value), option);
     }},
    {"--key-file", "", "FILE", "the key is FILE's bytes, less one trailing line break",
     [](ParseState& state, std::string_view option, std::string value) {
         SetOnce(state.options.keyFile, std::move(value), option);
     }},
    {"--key-env", "", "NAME", "the key is the value of environment variable NAME",
     [](ParseState& state, std::string_view option, std::string value) {
         SetOnce(state.options.keyVariable, std::move(value), option);
     }},
    {"--empty-key", "", "", "allow an empty key",
     [](ParseState& state, std::string_view, std::string) { state.options.emptyKeyAllowed = true; }},
    {"--code-page", "", "NAME",
     "the ANSI code page of the text: a number (936, 1252, 65001) or a name (GBK, windows-1252, UTF-8, ...)",
     [](ParseState& state, std::string_view option, std::string value) {
         Options& options = state.options;
         RefuseRepeat(options.codePage.has_value(), option);
         // The name is stored before the lookup because `value` is moved from here: both ByName
         // and the error message read the stored copy.
         options.codePageName = std::move(value);
         options.codePage = CodePage::ByName(options.codePageName);
         if (!options.codePage) throw UsageError("unknown code page '" + options.codePageName + "'");
     }},
    {"--encoding", "", "NAME",
     "the encoding of the text that encrypt reads and decrypt writes, in place of the terminal's (GBK, "
     "BIG5, SHIFT_JIS, UTF-16LE, ...: see iconv -l); the code page decides the bytes that the cipher sees",
     [](ParseState& state, std::string_view option, std::string value) {
         SetOnce(state.options.encoding, std::move(value), option);
         // iconv's suffixes change or drop characters in silence: "?" for what ASCII lacks.
         if (state.options.encoding->find('/') != std::string::npos)
             throw UsageError("--encoding takes an encoding's name alone, not '" + *state.options.encoding +
                              "': suffixes such as //TRANSLIT or //IGNORE change the text in silence "
                              "(--lossy writes what can't be held, with a warning)");
         if (!Iconv::Knows(*state.options.encoding))
             throw UsageError("unknown encoding '" + *state.options.encoding + "' (iconv -l lists them)");
     }},
    {"--bytes", "", "", "take and give the bytes as they are: no code page, no line-break conversion",
     [](ParseState& state, std::string_view, std::string) { state.options.bytes = true; }},
    {"--lossy", "", "",
     "give what would otherwise be refused (see below): exactly the window's bytes (encrypt) or text "
     "(decrypt, with a warning)",
     [](ParseState& state, std::string_view, std::string) { state.options.lossy = true; }},
    {"--progress", "", "", "show progress on standard error",
     [](ParseState& state, std::string_view, std::string) { state.options.progress = true; }},
    {"--jobs", "-j", "N", "encipher with N threads at once, 1 to 1024 (default: one per processor core)",
     [](ParseState& state, std::string_view option, std::string value) {
         // Zero counts as "not given", which works because ParseJobs returns at least 1.
         RefuseRepeat(state.options.jobs != 0, option);
         state.options.jobs = ParseJobs(value);
     }},
    {"--help", "-h", "", "show this help and exit",
     [](ParseState& state, std::string_view, std::string) { state.helpAsked = true; }},
    {"--version", "", "", "show the version and exit",
     [](ParseState& state, std::string_view, std::string) { state.versionAsked = true; }},
};
// NOLINTEND(performance-unnecessary-value-param)

const OptionRow& FindOption(std::string_view option) {
    // Names must match whole: "--out" is not taken for "--output".
    for (const OptionRow& row : AllOptions())
        if (option == row.name || (!row.letter.empty() && option == row.letter)) return row;
    throw UsageError("unknown option " + std::string(option));
}

// The first operand must be a command's exact name, the second is the input file, and a third is
// refused. `haveCommand` belongs to the caller, which needs it again after the last argument.
void TakeOperand(Options& options, bool& haveCommand, std::string_view operand) {
    if (!haveCommand) {
        for (const CommandName& known : Commands) {
            if (operand == known.name) {
                options.command = known.command;
                haveCommand = true;
                return;
            }
        }
        throw UsageError("unknown command '" + std::string(operand) + "'");
    }
    if (options.inputPath) throw UsageError("more than one input file");
    options.inputPath = std::string(operand);
}

// Options that fit together and with the command.
void Check(const Options& options) {
    if (options.keyFile && options.keyVariable)
        throw UsageError("--key-file and --key-env exclude each other");
    if (options.bytes && options.codePage) throw UsageError("--bytes and --code-page exclude each other");
    if (options.bytes && options.encoding) throw UsageError("--bytes and --encoding exclude each other");
    // --code-page, --progress and --jobs are not tested here, so this command accepts them.
    if (options.command == Command::ShowCodePage) {
        if (options.inputPath || options.outputPath || options.keyFile || options.keyVariable ||
            options.emptyKeyAllowed || options.bytes || options.lossy || options.encoding)
            throw UsageError("code-page takes no file, output, key, --encoding or --bytes");
    }
}

}  // namespace

std::span<const OptionRow> AllOptions() { return OptionTable; }

std::span<const CommandName> AllCommands() { return Commands; }

// "  -o, --output FILE     write FILE ...": the names in the first 24 columns (the help starts on
// a line of its own when they are longer), the help wrapped at word breaks before column 80.
std::string OptionsHelp() {
    constexpr std::size_t HelpColumn = 24, Width = 80;
    std::string text;
    for (const OptionRow& row : AllOptions()) {
        // Six blanks are as wide as "  -o, ", which lines up the long names.
        std::string line(row.letter.empty() ? "      " : "  ");
        if (!row.letter.empty()) line.append(row.letter).append(", ");
        line += row.name;
        if (!row.value.empty()) line.append(" ").append(row.value);
        // The 2 keeps two blanks between names and help. "      --code-page NAME" has 22
        // characters, so it just stays on the help's line; one more would move the help down.
        if (line.size() + 2 > HelpColumn) {
            text += line + "\n";
            line.clear();
        }
        // Names that stayed in `line` reach `text` with the first piece of help, so a row needs a
        // help text to be listed.
        for (std::string_view words = row.help; !words.empty();) {
            line.resize(HelpColumn, ' ');
            std::size_t cut = words.size();
            // The search starts at offset 55: a blank there gives a line of 24 + 55 = 79
            // characters. Without a blank up to that point rfind gives npos, and min then puts the
            // rest on one line, uncut.
            if (HelpColumn + cut >= Width) cut = std::min(words.rfind(' ', Width - 1 - HelpColumn), cut);
            line += words.substr(0, cut);
            text += line + "\n";
            line.clear();
            // The 1 drops the blank at the break; min keeps the last piece, which has none, within
            // range.
            words.remove_prefix(std::min(words.size(), cut + 1));
        }
    }
    return text;
}

// An option's value is the rest of the argument after "=" (or, for -o, after the letter) or else
// the next argument.
Options ParseArguments(std::span<const std::string_view> arguments) {
    ParseState state;
    Options& options = state.options;
    bool haveCommand = false;
    bool optionsEnded = false;
    for (std::size_t next = 0; next < arguments.size();) {
        const std::string_view argument = arguments[next++];
        // A lone "-" and an empty argument are operands too, as is everything behind "--", even a
        // second "--".
        if (optionsEnded || argument == "-" || !argument.starts_with('-')) {
            TakeOperand(options, haveCommand, argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        std::string_view option = argument;
        // Absent and empty differ: "--output=" attaches an empty value instead of taking the next
        // argument.
        std::optional<std::string_view> attached;
        if (argument.starts_with("--")) {
            // The first "=" splits, so "--key-file=a=b" names the file "a=b".
            if (const auto equals = argument.find('='); equals != argument.npos) {
                option = argument.substr(0, equals);
                attached = argument.substr(equals + 1);
            }
        } else if (argument.size() > 2) {  // -oFILE
            // Letters can't be bundled: "-hj4" reads as -h with the value "j4" and is refused
            // below.
            option = argument.substr(0, 2);
            attached = argument.substr(2);
        }
        const OptionRow& row = FindOption(option);
        std::string value;
        if (row.TakesValue()) {
            if (!attached && next == arguments.size())
                throw UsageError("option " + std::string(option) + " needs a value");
            // The next argument is taken whatever it looks like: "--output --help" names a file
            // "--help" and asks for no help.
            value = std::string(attached ? *attached : arguments[next++]);
        } else if (attached) {
            throw UsageError("option " + std::string(option) + " takes no value");
        }
        row.apply(state, option, std::move(value));
    }

    // Help wins over version, and both win over any command and skip Check: "--key-file a
    // --key-env b --help" gives the help. Errors thrown inside the loop still come first.
    if (state.helpAsked)
        options.command = Command::Help;
    else if (state.versionAsked)
        options.command = Command::Version;
    else if (!haveCommand)
        throw UsageError("no command given");
    else
        Check(options);
    return options;
}

}  // namespace QuorvelCli
