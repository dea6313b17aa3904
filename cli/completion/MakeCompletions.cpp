// Writes quorvel-cli's shell completions for bash, zsh and fish from the program's own tables: the
// commands and options of the command line, and the code pages' numbers and names. Run at build
// time: MakeCompletions BASH_FILE ZSH_FILE FISH_FILE.
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/Arguments.h"
#include "codepage/CodePageTable.h"

namespace {

// What the value of an option is, so that the shells offer the right things.
enum class ValueKind { None, File, Variable, CodePage, Count };

// Any other option with a value counts as one that takes a file, so a new option with another kind
// of value needs a line here, or the shells offer file names for it.
ValueKind KindOf(const QuorvelCli::OptionRow& option) {
    if (!option.TakesValue()) return ValueKind::None;
    if (option.name == "--code-page") return ValueKind::CodePage;
    if (option.name == "--key-env") return ValueKind::Variable;  // the name of an environment variable
    if (option.name == "--jobs") return ValueKind::Count;        // a number: nothing to offer
    return ValueKind::File;
}

// The words --code-page takes: every page's number and names, blank-separated.
std::string CodePageWords() {
    // The writers put these words between single quotes, so no name may hold one.
    std::string words;
    for (const CodePage::PageFacts& page : CodePage::AllPages()) {
        if (!words.empty()) words += ' ';
        words += std::to_string(page.number);
        if (!page.names.empty()) (words += ' ') += page.names;
    }
    return words;
}

// The commands' names, joined: "encrypt decrypt", or with another separator.
std::string CommandWords(std::string_view separator = " ") {
    std::string words;
    // The separator goes before each name but the first. A blank gives a word list for the shells,
    // "|" a pattern for bash's case.
    for (const QuorvelCli::CommandName& command : QuorvelCli::AllCommands())
        (words += words.empty() ? "" : separator) += command.name;
    return words;
}

// The option's names, joined: "-o|--output", or with another separator.
std::string Names(const QuorvelCli::OptionRow& option, std::string_view separator) {
    std::string names(option.name);
    if (!option.letter.empty()) names = std::string(option.letter) + std::string(separator) + names;
    return names;
}

// Ends up inside a shell comment, so it must stay on one line.
constexpr std::string_view Heading =
    "quorvel-cli: made from the program's option and code-page tables at build time";

void WriteBash(std::ostream& out) {
    std::string valueCases, options;
    for (const QuorvelCli::OptionRow& option : QuorvelCli::AllOptions()) {
        (options += options.empty() ? "" : " ") += Names(option, " ");
        const char* action = nullptr;
        switch (KindOf(option)) {
            case ValueKind::None:
                // Goes on with the next option, not just out of the switch: a flag is already
                // among the options offered, but gets no case, since the word after it isn't its
                // value.
                continue;
            case ValueKind::File:
                action = "_filedir";
                break;
            case ValueKind::Variable:
                action = "COMPREPLY=($(compgen -e -- \"$cur\"))";
                break;
            case ValueKind::CodePage:
                // ${cur,,} puts what was typed in lower case, so that capitals also find a name
                // written in small letters.
                action = "COMPREPLY=($(compgen -W \"$pages\" -- \"${cur,,}\"))";
                break;
            case ValueKind::Count:
                action = "COMPREPLY=()";
                break;
        }
        // Gives a line such as "-o|--output) _filedir; return ;;", matched against the word before
        // the cursor.
        valueCases += "        " + Names(option, "|") + ") " + action + "; return ;;\n";
    }
    // _init_completion -s splits "--output=x", so that $prev is the option and $cur the value;
    // $split then ends the function for an option without a case. The loop looks at the words
    // between the program's name and the cursor: in "quorvel-cli encrypt x", with the cursor on x,
    // cword is 2 and the slice is just "encrypt", so files are offered. Without a command there,
    // the commands are.
    out << "# bash completion for " << Heading << ".\n"
        << "_quorvel_cli() {\n"
        << "    local cur prev words cword split\n"
        << "    _init_completion -s || return\n"
        << "    local pages='" << CodePageWords() << "'\n"
        << "    case $prev in\n"
        << valueCases << "    esac\n"
        << "    $split && return\n"
        << "    if [[ $cur == -* ]]; then\n"
        << "        COMPREPLY=($(compgen -W '" << options << "' -- \"$cur\"))\n"
        << "        return\n"
        << "    fi\n"
        << "    local word\n"
        << "    for word in \"${words[@]:1:cword-1}\"; do\n"
        << "        case $word in " << CommandWords("|") << ") _filedir; return ;; esac\n"
        << "    done\n"
        << "    COMPREPLY=($(compgen -W '" << CommandWords() << "' -- \"$cur\"))\n"
        << "}\n"
        << "complete -F _quorvel_cli quorvel-cli\n";
}

void WriteZsh(std::ostream& out) {
    // All that follows is one _arguments call, so every line but the last must end in a backslash.
    out << "#compdef quorvel-cli\n"
        << "# zsh completion for " << Heading << ".\n"
        << "_arguments -s -S \\\n";
    for (const QuorvelCli::OptionRow& option : QuorvelCli::AllOptions()) {
        std::string action;
        switch (KindOf(option)) {
            case ValueKind::None:
                break;
            case ValueKind::File:
                action = ":file:_files";
                break;
            case ValueKind::Variable:
                action = ":environment variable:_parameters -g \"*export*\"";
                break;
            case ValueKind::CodePage:
                action = ":code page:(" + CodePageWords() + ")";
                break;
            case ValueKind::Count:
                // The action is a single blank: zsh shows the message and offers nothing.
                action = ":number of threads: ";
                break;
        }
        const std::string value = option.TakesValue() ? "=" : "";
        // With a letter the line reads '(-o --output)'{-o+,--output=}':file:_files'. The braces
        // stand outside the quotes so that zsh expands them into two specs, and the list in
        // parentheses stops offering both once either is given. "+" and "=" let the value follow
        // in the same word or the next.
        if (option.letter.empty())
            out << "  '" << option.name << value << action << "' \\\n";
        else
            out << "  '(" << option.letter << ' ' << option.name << ")'{" << option.letter
                << (option.TakesValue() ? "+" : "") << ',' << option.name << value << "}'" << action
                << "' \\\n";
    }
    out << "  '1:command:(" << CommandWords() << ")' \\\n"
        << "  '2:file:_files'\n";
}

void WriteFish(std::ostream& out) {
    // The first -f turns file names off everywhere; the last line turns them on again once a
    // command has been typed.
    out << "# fish completion for " << Heading << ".\n"
        << "complete -c quorvel-cli -f\n"
        << "complete -c quorvel-cli -n __fish_use_subcommand -a '" << CommandWords() << "'\n"
        << "complete -c quorvel-cli -n 'not __fish_use_subcommand' -F\n";
    for (const QuorvelCli::OptionRow& option : QuorvelCli::AllOptions()) {
        out << "complete -c quorvel-cli";
        // fish wants the names without dashes: "-o" becomes "o" and "--output" becomes "output".
        if (!option.letter.empty()) out << " -s " << option.letter.substr(1);
        out << " -l " << option.name.substr(2);
        switch (KindOf(option)) {
            case ValueKind::None:
                break;
            case ValueKind::File:
                // -F is needed against the general -f above. The other kinds use -x, which asks
                // for a value and keeps files out.
                out << " -r -F";
                break;
            case ValueKind::Variable:
                out << " -x -a '(set --names --export)'";
                break;
            case ValueKind::CodePage:
                out << " -x -a '" << CodePageWords() << "'";
                break;
            case ValueKind::Count:
                out << " -x";
                break;
        }
        out << '\n';
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: MakeCompletions BASH_FILE ZSH_FILE FISH_FILE\n";
        return 2;
    }
    // In the order of the arguments: writer 0 fills argv[1].
    const std::vector<void (*)(std::ostream&)> writers = {WriteBash, WriteZsh, WriteFish};
    for (std::size_t i = 0; i < writers.size(); ++i) {
        std::ofstream file(argv[i + 1]);
        writers[i](file);
        // A file that couldn't be opened also shows up here, since its stream has failed from the
        // start. The flush brings out a write error, such as a full disk, while it can still fail
        // the build.
        if (!file.flush()) {
            std::cerr << "MakeCompletions: can't write " << argv[i + 1] << '\n';
            return 1;
        }
    }
}
