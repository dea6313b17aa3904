#include "Arguments.h"

#include "Errors.h"
#include "codepage/CodePageTable.h"

namespace QuorvelCli {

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

void SetOnce(std::optional<std::string>& slot, std::string value, std::string_view option) {
    if (slot) throw UsageError("option " + std::string(option) + " is given twice");
    slot = std::move(value);
}

// --jobs: a whole number of threads, 1 to MaxJobs.
constexpr unsigned MaxJobs = 1024;
unsigned ParseJobs(const std::string& value) {
    unsigned jobs = 0;
    const bool digitsOnly =
        !value.empty() && value.size() <= 4 && value.find_first_not_of("0123456789") == value.npos;
    if (digitsOnly) jobs = static_cast<unsigned>(std::stoul(value));
    if (jobs < 1 || jobs > MaxJobs)
        throw UsageError("--jobs takes a whole number from 1 to " + std::to_string(MaxJobs) + ", not '" +
                         value + "'");
    return jobs;
}

// Every option: its names, whether it takes a value, and what it does.
constexpr OptionRow OptionTable[] = {
    {"--help", "-h", false, [](ParseState& state, std::string_view, std::string) { state.helpAsked = true; }},
    {"--version", "", false,
     [](ParseState& state, std::string_view, std::string) { state.versionAsked = true; }},
    {"--output", "-o", true,
     [](ParseState& state, std::string_view option, std::string value) {
         SetOnce(state.options.outputPath, std::move(value), option);
     }},
    {"--key-file", "", true,
     [](ParseState& state, std::string_view option, std::string value) {
         SetOnce(state.options.keyFile, std::move(value), option);
     }},
    {"--key-env", "", true,
     [](ParseState& state, std::string_view option, std::string value) {
         SetOnce(state.options.keyVariable, std::move(value), option);
     }},
    {"--empty-key", "", false,
     [](ParseState& state, std::string_view, std::string) { state.options.emptyKeyAllowed = true; }},
    {"--bytes", "", false,
     [](ParseState& state, std::string_view, std::string) { state.options.bytes = true; }},
    {"--lossy", "", false,
     [](ParseState& state, std::string_view, std::string) { state.options.lossy = true; }},
    {"--progress", "", false,
     [](ParseState& state, std::string_view, std::string) { state.options.progress = true; }},
    {"--jobs", "-j", true,
     [](ParseState& state, std::string_view option, std::string value) {
         if (state.options.jobs != 0) throw UsageError("option " + std::string(option) + " is given twice");
         state.options.jobs = ParseJobs(value);
     }},
    {"--code-page", "", true,
     [](ParseState& state, std::string_view, std::string value) {
         Options& options = state.options;
         if (options.codePage) throw UsageError("option --code-page is given twice");
         options.codePageName = std::move(value);
         options.codePage = CodePage::ByName(options.codePageName);
         if (!options.codePage) throw UsageError("unknown code page '" + options.codePageName + "'");
     }},
};

const OptionRow& FindOption(std::string_view option) {
    for (const OptionRow& row : OptionTable)
        if (option == row.name || (!row.letter.empty() && option == row.letter)) return row;
    throw UsageError("unknown option " + std::string(option));
}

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
    if (options.lossy && options.command != Command::Encrypt) throw UsageError("--lossy is for encrypt only");
    if (options.command == Command::ShowCodePage) {
        if (options.inputPath || options.outputPath || options.keyFile || options.keyVariable ||
            options.emptyKeyAllowed || options.bytes || options.lossy)
            throw UsageError("code-page takes no file, output, key or --bytes");
    }
}

}  // namespace

std::span<const OptionRow> AllOptions() { return OptionTable; }

std::span<const CommandName> AllCommands() { return Commands; }

// An option's value is the rest of the argument after "=" (or, for -o, after the letter) or else
// the next argument.
Options ParseArguments(std::span<const std::string_view> arguments) {
    ParseState state;
    Options& options = state.options;
    bool haveCommand = false;
    bool optionsEnded = false;
    for (std::size_t next = 0; next < arguments.size();) {
        const std::string_view argument = arguments[next++];
        if (optionsEnded || argument == "-" || !argument.starts_with('-')) {
            TakeOperand(options, haveCommand, argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        std::string_view option = argument;
        std::optional<std::string_view> attached;
        if (argument.starts_with("--")) {
            if (const auto equals = argument.find('='); equals != argument.npos) {
                option = argument.substr(0, equals);
                attached = argument.substr(equals + 1);
            }
        } else if (argument.size() > 2) {  // -oFILE
            option = argument.substr(0, 2);
            attached = argument.substr(2);
        }
        const OptionRow& row = FindOption(option);
        std::string value;
        if (row.takesValue) {
            if (!attached && next == arguments.size())
                throw UsageError("option " + std::string(option) + " needs a value");
            value = std::string(attached ? *attached : arguments[next++]);
        } else if (attached) {
            throw UsageError("option " + std::string(option) + " takes no value");
        }
        row.apply(state, option, std::move(value));
    }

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
