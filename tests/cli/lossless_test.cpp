// The command line's lossless rule, as users meet it: encrypt refuses a text or key that the code
// page can't write so that it reads back the same, or a NUL (a zero byte with --bytes), with exit
// status 1, nothing written and a message that says where and what to do; --lossy gives the
// window's bytes instead. decrypt warns when its result is not valid text in the code page.
//
// The characters are refused under glibc's conversions (which write "?") and under Windows' own
// (which write "?" or, for é under 932, best-fit "e"), so the cases hold for both.
#include <gtest/gtest.h>

#include "EndToEnd.h"
#include "cipher/Unit_Quorvel.h"
#include "codepage/CodePage.h"

namespace {

using namespace CliTests;
using Unit_Quorvel::EncryptToHex;

TEST_F(EndToEnd, RefusesTextThatCannotComeBack) {
    struct Case {
        std::vector<std::string> options;
        std::string text;     // UTF-8
        std::string message;  // after "quorvel-cli: standard input: "
    };
    const Case cases[] = {
        {{"--code-page", "1252"},
         "ok\nab中",
         "line 2, column 3: U+4E2D can't be written in code page 1252 so that it reads back the same; "
         "use --code-page 65001"},
        {{"--code-page", "936"}, "中文😀", "line 1, column 3: U+1F600 can't be written in code page 936"},
        {{"--code-page", "932"},
         "日本\r\n\r\nécrit",
         "line 3, column 1: U+00E9 can't be written in code page 932"},
        {{"--code-page", "1251"}, std::string("one\ntwo\0", 8), "line 2, column 4: a NUL character (U+0000)"},
        {{"--code-page", "65001"}, std::string("\0", 1), "line 1, column 1: a NUL character (U+0000)"},
        {{"--bytes"}, std::string("abc\0", 4), "a zero byte at byte offset 3"},
        // Far into the input: lines and columns count across the pieces it is read in.
        {{"--code-page", "1252"},
         std::string(300000, 'x') + "\n" + std::string(300000, 'y') + "é中",
         "line 2, column 300002: U+4E2D"},
    };
    const std::string key = File("key", "k");
    File("out.hex", "precious");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        for (const Feed feed : {Feed::File, Feed::Pipe}) {
            std::vector<std::string> arguments = {"encrypt", "--key-file", key};
            arguments.insert(arguments.end(), c.options.begin(), c.options.end());
            const Result refused = Run(arguments, c.text, feed);
            EXPECT_EQ(refused.exitStatus, 1);
            EXPECT_EQ(refused.out, "");
            EXPECT_TRUE(refused.err.starts_with("quorvel-cli: standard input: " + c.message)) << refused.err;

            arguments.insert(arguments.end(), {"-o", "out.hex"});
            EXPECT_EQ(Run(arguments, c.text, feed).exitStatus, 1);
            EXPECT_EQ(CliProcess::ReadFile(folder_.Path() / "out.hex"), "precious");
            EXPECT_TRUE(TmpIsEmpty());
        }
    }
}

TEST_F(EndToEnd, NamesTheCodePagesThatHoldARefusedCharacter) {
    const Result refused = Run({"encrypt", "--key-file", File("key", "k"), "--code-page", "1252"}, "Ж");
    EXPECT_EQ(refused.exitStatus, 1);
    EXPECT_NE(refused.err.find("U+0416"), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("1251"), std::string::npos) << refused.err;  // Cyrillic
    EXPECT_NE(refused.err.find("--lossy"), std::string::npos) << refused.err;
}

// --lossy gives the window's bytes, and says what the rule would have refused, counted.
TEST_F(EndToEnd, LossyGivesTheWindowsBytes) {
    const std::string key = File("key", "k");
    struct Case {
        std::string codePage;  // empty: --bytes
        std::string text;
        std::vector<std::string> warnings;  // after "quorvel-cli: warning: standard input: "
    };
    const std::string lost = " that code page ";
    const std::string windowsWay =
        " can't write so that they read back the same were encrypted as the window "
        "writes them ('?' or a similar character)";
    const Case cases[] = {
        {"1252", "ab中", {"1 character" + lost + "1252" + windowsWay}},
        {"1252", "中ab文\n中", {"3 characters" + lost + "1252" + windowsWay}},
        {"936", "中😀", {"1 character" + lost + "936" + windowsWay}},
        {"932", "é", {"1 character" + lost + "932" + windowsWay}},
        {"1252",
         std::string("a\0b\0", 4),
         {"2 NUL characters were encrypted; decryption cuts the text at the first"}},
        {"936",
         std::string("中\0😀", 8),
         {"1 character" + lost + "936" + windowsWay,
          "1 NUL character was encrypted; decryption cuts the text at the first"}},
        {"", std::string("a\0b", 3), {"1 zero byte was encrypted; decryption cuts the text at the first"}},
        {"1252", "plain", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codePage + " " + c.text);
        std::vector<std::string> arguments = {"encrypt", "--lossy", "--key-file", key};
        if (c.codePage.empty())
            arguments.push_back("--bytes");
        else
            arguments.insert(arguments.end(), {"--code-page", c.codePage});
        const Result lossy = Run(arguments, c.text);
        EXPECT_EQ(lossy.exitStatus, 0);
        // The window converts with the code-page library, and so must --lossy.
        const unsigned codePage = c.codePage.empty() ? 0 : static_cast<unsigned>(std::stoi(c.codePage));
        const std::string ansi =
            c.codePage.empty()
                ? c.text
                : CodePage::ToAnsi(CodePage::FromAnsi(WithCrLf(c.text), CodePage::Utf8), codePage);
        EXPECT_EQ(lossy.out, EncryptToHex(ansi, "k") + "\n");
        std::string warnings;
        for (const std::string& warning : c.warnings)
            warnings += "quorvel-cli: warning: standard input: " + warning + "\n";
        EXPECT_EQ(lossy.err, warnings);
    }
}

TEST_F(EndToEnd, RefusesAKeyThatCannotComeBackWithoutShowingIt) {
    environment_.push_back("KEY=pass中word");
    for (const std::string command : {"encrypt", "decrypt"}) {
        for (const bool lossy : {false, true}) {
            if (lossy && command == "decrypt") continue;
            std::vector<std::string> arguments = {command, "--key-env", "KEY", "--code-page", "1252"};
            if (lossy) arguments.push_back("--lossy");
            const Result refused = Run(arguments, command == "encrypt" ? "Hello" : "877E87F6815C2633");
            EXPECT_EQ(refused.exitStatus, 1) << command;
            EXPECT_EQ(refused.out, "");
            EXPECT_NE(refused.err.find("the key's character 5 can't be written in code page 1252"),
                      std::string::npos)
                << refused.err;
            EXPECT_EQ(refused.err.find("中"), std::string::npos) << "the message shows the key";
            EXPECT_EQ(refused.err.find("pass"), std::string::npos) << "the message shows the key";
        }
    }
    // The same key where the code page has it.
    ExpectSuccess(Run({"encrypt", "--key-env", "KEY", "--code-page", "936"}, "Hello"));
}

TEST_F(EndToEnd, WarnsWhenTheResultIsNoValidText) {
    const std::string key = File("key", "k");
    struct Case {
        std::string codePage;
        std::string ansi;  // what the hex deciphers to
        bool warned;
    };
    const Case cases[] = {
        {"65001", "\xE4\xB8\xAD ok", false}, {"65001", "ok \xFF\xFE", true},
        {"936", "\xD6\xD0", false},          {"936", "ok \x81", true},  // a lead byte with nothing after it
        {"1252", "caf\xE9", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codePage + " " + c.ansi);
        const Result result =
            Run({"decrypt", "--key-file", key, "--code-page", c.codePage}, EncryptToHex(c.ansi, "k"));
        EXPECT_EQ(result.exitStatus, 0);
        EXPECT_NE(result.out, "");
        EXPECT_EQ(result.err, c.warned ? "quorvel-cli: warning: standard input: not valid " + c.codePage +
                                             " text \u2014 wrong key or code page?\n"
                                       : "");
    }
}

}  // namespace
