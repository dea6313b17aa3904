#include "Arguments.h"

#include "CodePageNames.h"
#include "Errors.h"

namespace QuorvelCli {
namespace {

struct CommandName {
    std::string_view name;
    Command command;
};
constexpr CommandName Commands[] = {
    {"encrypt", Command::Encrypt},
    {"decrypt", Command::Decrypt},
    {"code-page", Command::ShowCodePage},
};

// Walks the arguments; an option's value is the rest of the argument after "=" (or, for -o, after
// the letter) or else the next argument.
class ArgumentList {
public:
    explicit ArgumentList(std::span<const std::string_view> arguments) : arguments_(arguments) {}

    bool Done() const { return next_ == arguments_.size(); }
    std::string_view Next() { return arguments_[next_++]; }

    std::string Value(std::string_view option, std::optional<std::string_view> attached) {
        if (attached) return std::string(*attached);
        if (Done()) throw UsageError("option " + std::string(option) + " needs a value");
        return std::string(Next());
    }

private:
    std::span<const std::string_view> arguments_;
    std::size_t next_ = 0;
};

void SetOnce(std::optional<std::string>& slot, std::string value, std::string_view option) {
    if (slot) throw UsageError("option " + std::string(option) + " is given twice");
    slot = std::move(value);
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
    if (options.command == Command::ShowCodePage) {
        if (options.inputPath || options.outputPath || options.keyFile || options.keyVariable ||
            options.emptyKeyAllowed || options.bytes)
            throw UsageError("code-page takes no file, output, key or --bytes");
    }
}

}  // namespace

Options ParseArguments(std::span<const std::string_view> arguments) {
    Options options;
    bool haveCommand = false;
    bool helpAsked = false, versionAsked = false;
    bool optionsEnded = false;
    ArgumentList list(arguments);
    while (!list.Done()) {
        const std::string_view argument = list.Next();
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
        const bool takesValue = option == "-o" || option == "--output" || option == "--key-file" ||
                                option == "--key-env" || option == "--code-page";
        if (attached && !takesValue) throw UsageError("option " + std::string(option) + " takes no value");

        if (option == "-h" || option == "--help")
            helpAsked = true;
        else if (option == "--version")
            versionAsked = true;
        else if (option == "-o" || option == "--output")
            SetOnce(options.outputPath, list.Value(option, attached), option);
        else if (option == "--key-file")
            SetOnce(options.keyFile, list.Value(option, attached), option);
        else if (option == "--key-env")
            SetOnce(options.keyVariable, list.Value(option, attached), option);
        else if (option == "--empty-key")
            options.emptyKeyAllowed = true;
        else if (option == "--bytes")
            options.bytes = true;
        else if (option == "--progress")
            options.progress = true;
        else if (option == "--code-page") {
            if (options.codePage) throw UsageError("option --code-page is given twice");
            options.codePageName = list.Value(option, attached);
            options.codePage = CodePageByName(options.codePageName);
            if (!options.codePage) throw UsageError("unknown code page '" + options.codePageName + "'");
        } else
            throw UsageError("unknown option " + std::string(option));
    }

    if (helpAsked)
        options.command = Command::Help;
    else if (versionAsked)
        options.command = Command::Version;
    else if (!haveCommand)
        throw UsageError("no command given");
    else
        Check(options);
    return options;
}

}  // namespace QuorvelCli
