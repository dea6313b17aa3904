// The command line: what each good one means, and that each wrong one is a usage error.
#include "cli/Arguments.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "cli/Errors.h"

namespace {

using namespace QuorvelCli;

// The views point at string literals, which outlive the vector passed here.
Options Parse(std::vector<std::string_view> arguments) { return ParseArguments(arguments); }

// Between them these lines cover a value given as the next argument, after "=", and joined to a
// short option, with options before and after the command.
TEST(Arguments, ReadsCommandsFilesAndOptionsInAnyOrder) {
    const Options a = Parse({"encrypt", "in.txt", "-o", "out.hex", "--key-file", "k", "--progress"});
    EXPECT_EQ(a.command, Command::Encrypt);
    EXPECT_EQ(a.inputPath, "in.txt");
    EXPECT_EQ(a.outputPath, "out.hex");
    EXPECT_EQ(a.keyFile, "k");
    EXPECT_FALSE(a.keyVariable);
    EXPECT_TRUE(a.progress);
    EXPECT_FALSE(a.bytes);
    EXPECT_FALSE(a.emptyKeyAllowed);

    const Options b = Parse({"--key-env=K", "--code-page", "GBK", "decrypt", "--empty-key", "-oout.txt"});
    EXPECT_EQ(b.command, Command::Decrypt);
    // Without a file argument the path stays unset, which differs from the "-" below.
    EXPECT_FALSE(b.inputPath);
    EXPECT_EQ(b.outputPath, "out.txt");
    EXPECT_EQ(b.keyVariable, "K");
    EXPECT_EQ(b.codePage, 936u);
    // The name is kept as typed beside the number it stands for, GBK and 936.
    EXPECT_EQ(b.codePageName, "GBK");
    EXPECT_TRUE(b.emptyKeyAllowed);

    // After "--" an argument is a file name even if it starts with a hyphen; otherwise "-odd-name"
    // would be read as "-o" with the value "dd-name".
    const Options c = Parse({"decrypt", "--bytes", "--key-file", "k", "--", "-odd-name"});
    EXPECT_TRUE(c.bytes);
    EXPECT_EQ(c.inputPath, "-odd-name");

    EXPECT_EQ(Parse({"encrypt", "-", "--key-env", "K"}).inputPath, "-");
    EXPECT_EQ(Parse({"code-page"}).command, Command::ShowCodePage);
    EXPECT_EQ(Parse({"code-page", "--code-page=65001"}).codePage, 65001u);
    // An encoding and a code page may be given together, though neither goes with --bytes. No key
    // source is named here either, and parsing alone doesn't object to that.
    EXPECT_EQ(Parse({"decrypt", "--encoding=GBK", "--code-page", "65001"}).encoding, "GBK");
    EXPECT_TRUE(Parse({"decrypt", "--lossy", "--encoding", "UTF-16LE"}).lossy);
}

TEST(Arguments, HelpAndVersionWinOverEverythingElse) {
    EXPECT_EQ(Parse({"--help"}).command, Command::Help);
    EXPECT_EQ(Parse({"encrypt", "-h"}).command, Command::Help);
    EXPECT_EQ(Parse({"--version"}).command, Command::Version);
    EXPECT_EQ(Parse({"decrypt", "a", "--version"}).command, Command::Version);
    // Help also wins over version, even when it comes second.
    EXPECT_EQ(Parse({"--version", "--help"}).command, Command::Help);
}

TEST(Arguments, RefusesWrongCommandLines) {
    // Each row is a command line without the program's name; the empty one is a call with no
    // arguments. A new row should be wrong in one way only, or it may pass for another reason than
    // the one it is meant to test.
    const std::vector<std::vector<std::string_view>> wrong = {
        {},
        {"--key-file", "k"},    // no command
        {"encipher"},           // unknown command
        {"encrypt", "a", "b"},  // two inputs
        {"encrypt", "--key"},   // no option takes the key itself
        {"encrypt", "--key=secret"},
        {"encrypt", "-k", "secret"},
        {"encrypt", "--key-file"},  // value missing
        {"encrypt", "-o"},
        {"encrypt", "--key-file", "a", "--key-file", "b"},  // given twice
        {"encrypt", "--key-file", "a", "--key-env", "K"},   // two key sources
        {"encrypt", "--code-page", "437"},                  // a code page CodePage lacks
        {"encrypt", "--code-page", "latin1"},
        {"encrypt", "--code-page", "936", "--bytes"},
        {"encrypt", "--bytes=yes"},  // takes no value
        {"code-page", "file.txt"},
        {"code-page", "--key-env", "K"},
        {"code-page", "--bytes"},
        {"encrypt", "--key-file="},  // empty names
        {"encrypt", "--key-env="},
        {"encrypt", "--key-env", ""},
        {"encrypt", "--encoding="},
        {"encrypt", "--encoding", "NO-SUCH-ENCODING"},
        {"decrypt", "--encoding", "ISO-8859-1//TRANSLIT"},  // iconv's suffixes
        {"decrypt", "--encoding", "ASCII//TRANSLIT"},
        {"decrypt", "--encoding=UTF-8//IGNORE"},
        {"decrypt", "--encoding", "GBK//TRANSLIT//IGNORE"},
        {"encrypt", "--encoding", "GBK", "--bytes"},
        {"code-page", "--encoding", "GBK"},
    };
    // EXPECT rather than ASSERT, so one accepted row doesn't hide the others. An exception of
    // another type than UsageError fails as well.
    for (const auto& arguments : wrong) {
        std::string shown;
        for (const auto argument : arguments) shown += std::string(argument) + " ";
        EXPECT_THROW(Parse(arguments), UsageError) << shown;
    }
}

// --help is built from the option table; the man page is written by hand, so this keeps it whole.
TEST(Arguments, TheManPageDescribesEveryOption) {
    std::ifstream file(QUORVEL_CLI_MAN_PAGE);
    ASSERT_TRUE(file) << QUORVEL_CLI_MAN_PAGE;
    std::stringstream page;
    page << file.rdbuf();
    const std::string text = page.str();
    // Mentions of an option before this section don't count. If the heading is gone, find gives
    // npos and substr throws, which fails the test.
    const std::string options = text.substr(text.find("\n.SH OPTIONS\n"));
    for (const OptionRow& row : AllOptions()) {
        std::string escaped;  // roff writes a hyphen as \-
        for (const char c : row.name) escaped += c == '-' ? std::string("\\-") : std::string(1, c);
        // An entry of the list: ".TP", then a line in bold that names the option.
        const std::size_t entry = options.find(".TP\n.B");
        bool found = false;
        for (std::size_t at = entry; at != options.npos && !found; at = options.find(".TP\n.B", at + 1)) {
            // Adding 4 skips ".TP" and its line break, so the heading starts at the bold macro.
            const std::size_t lineEnd = options.find('\n', at + 4);
            const std::string heading = options.substr(at + 4, lineEnd - at - 4);
            // The name must be followed by a space, a font change, a quote or the end of the line.
            // A longer option that merely begins with it doesn't count: --key would not be found
            // in the entry of --key-file.
            found = heading.find(escaped + " ") != heading.npos || heading.ends_with(escaped) ||
                    heading.find(escaped + "\\f") != heading.npos ||
                    heading.find(escaped + "\"") != heading.npos;
        }
        EXPECT_TRUE(found) << row.name << " has no entry in the man page's OPTIONS";
    }
}

TEST(Arguments, HelpListsEveryOptionWithItsValue) {
    // The added line break lets the first option be found like the rest, by "\n" and its names.
    const std::string help = "\n" + OptionsHelp();
    for (const OptionRow& row : AllOptions()) {
        // Six spaces are as wide as the two spaces, a letter such as -o, and the comma and space,
        // so the long names line up.
        std::string names = row.letter.empty() ? "      " : "  " + std::string(row.letter) + ", ";
        names += row.name;
        if (!row.value.empty()) names += " " + std::string(row.value);
        EXPECT_NE(help.find("\n" + names), help.npos) << names;
        EXPECT_FALSE(row.help.empty()) << row.name;
    }
    std::istringstream lines(OptionsHelp());
    // Keeps each line of the help to 79 bytes, so that it fits a terminal 80 columns wide.
    for (std::string line; std::getline(lines, line);) EXPECT_LT(line.size(), 80u) << line;
}

}  // namespace
