// The command line: what each good one means, and that each wrong one is a usage error.
#include "cli/Arguments.h"

#include <gtest/gtest.h>

#include <vector>

#include "cli/Errors.h"

namespace {

using namespace QuorvelCli;

Options Parse(std::vector<std::string_view> arguments) { return ParseArguments(arguments); }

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
    EXPECT_FALSE(b.inputPath);
    EXPECT_EQ(b.outputPath, "out.txt");
    EXPECT_EQ(b.keyVariable, "K");
    EXPECT_EQ(b.codePage, 936u);
    EXPECT_EQ(b.codePageName, "GBK");
    EXPECT_TRUE(b.emptyKeyAllowed);

    const Options c = Parse({"decrypt", "--bytes", "--key-file", "k", "--", "-odd-name"});
    EXPECT_TRUE(c.bytes);
    EXPECT_EQ(c.inputPath, "-odd-name");

    EXPECT_EQ(Parse({"encrypt", "-", "--key-env", "K"}).inputPath, "-");
    EXPECT_EQ(Parse({"code-page"}).command, Command::ShowCodePage);
    EXPECT_EQ(Parse({"code-page", "--code-page=65001"}).codePage, 65001u);
}

TEST(Arguments, HelpAndVersionWinOverEverythingElse) {
    EXPECT_EQ(Parse({"--help"}).command, Command::Help);
    EXPECT_EQ(Parse({"encrypt", "-h"}).command, Command::Help);
    EXPECT_EQ(Parse({"--version"}).command, Command::Version);
    EXPECT_EQ(Parse({"decrypt", "a", "--version"}).command, Command::Version);
    EXPECT_EQ(Parse({"--version", "--help"}).command, Command::Help);
}

TEST(Arguments, RefusesWrongCommandLines) {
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
    };
    for (const auto& arguments : wrong) {
        std::string shown;
        for (const auto argument : arguments) shown += std::string(argument) + " ";
        EXPECT_THROW(Parse(arguments), UsageError) << shown;
    }
}

}  // namespace
