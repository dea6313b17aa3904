// Text in any encoding (--encoding, the file's side) apart from the code page (the cipher's side),
// bytes and characters that an encoding can't take refused by name, keys that can't be read, and
// a wrong key found by the zero byte that cuts the text.
#include <gtest/gtest.h>

#include "EndToEnd.h"
#include "TestLocales.h"
#include "cipher/Unit_Quorvel.h"

namespace {

using namespace CliTests;
using Unit_Quorvel::DecryptFromHex;
using Unit_Quorvel::EncryptToHex;

constexpr char Key[] = "secret";

class Encodings : public EndToEnd {
protected:
    std::string keyFile_ = File("key.txt", "secret\n");

    // The environment of a locale made for the test; the test is skipped when it can't be made.
    bool InLocale(const std::string& name, const std::string& source, const std::string& charmap) {
        const auto locale = TestLocales::Environment(name, source, charmap);
        if (!locale) return false;
        environment_.erase(environment_.begin());  // LC_ALL=C.UTF-8
        environment_.insert(environment_.end(), locale->begin(), locale->end());
        return true;
    }
};

void ExpectRefused(const Result& result, const std::string& fragment) {
    EXPECT_EQ(result.exitStatus, 1) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find(fragment), std::string::npos) << result.err;
}

// --- --encoding ---

TEST_F(Encodings, ReadsAndWritesTheTextInTheEncodingGiven) {
    struct Case {
        std::string encoding, codePage;
        std::string text;  // in that encoding
        std::string ansi;  // what the cipher sees
    };
    const Case cases[] = {
        {"GBK", "936", "\xD6\xD0\xCE\xC4 plan\n", "\xD6\xD0\xCE\xC4 plan\r\n"},
        {"GBK", "65001", "\xD6\xD0\xCE\xC4 plan\n", "中文 plan\r\n"},  // the same text as UTF-8 bytes
        {"GB18030", "65001", "\x81\x30\x81\x30\xD6\xD0", "\u0080中"},
        {"BIG5", "950", "\xA4\xA4\xA4\xE5\r\n", "\xA4\xA4\xA4\xE5\r\n"},
        {"SHIFT_JIS", "932", "\x93\xFA\x96\x7B", "\x93\xFA\x96\x7B"},
        {"UTF-16LE", "65001", std::string("-N\x87\x65\n\0", 6), "中文\r\n"},
        {"ISO-8859-1", "1252", "caf\xE9", "caf\xE9"},
        {"KOI8-R", "1251", "\xED\xC9\xD2", "\xCC\xE8\xF0"},  // Мир
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.encoding + " to code page " + c.codePage);
        const std::string text = File("text", c.text);
        const Result encrypted = Run(
            {"encrypt", "--encoding", c.encoding, "--code-page", c.codePage, "--key-file", keyFile_, text});
        ExpectSuccess(encrypted);
        EXPECT_EQ(encrypted.out, EncryptToHex(c.ansi, Key) + "\n");

        const Result decrypted =
            Run({"decrypt", "--encoding", c.encoding, "--code-page", c.codePage, "--key-file", keyFile_},
                encrypted.out);
        ExpectSuccess(decrypted);
        EXPECT_EQ(decrypted.out,
                  c.text.ends_with("\r\n") ? c.text.substr(0, c.text.size() - 2) + "\n" : c.text);
    }
}

// The terminal's UTF-8 can't read GBK: refused where it stops, never turned into U+FFFD.
TEST_F(Encodings, RefusesBytesThatTheEncodingCannotRead) {
    struct Case {
        std::vector<std::string> options;
        std::string text;
        std::string message;
        int replaced;  // bytes that --lossy encrypts as U+FFFD
    };
    const Case cases[] = {
        {{"--code-page", "936"},
         "\xD6\xD0\xCE\xC4 plan\n",
         "byte offset 0 (line 1, column 1): the bytes D6 D0 CE C4 can't be read as UTF-8",
         4},
        {{"--code-page", "65001"},
         "ab\r\ncd\n\xC3\xA9x\xFF",
         "byte offset 10 (line 3, column 3): the bytes FF can't be read as UTF-8",
         1},
        {{"--code-page", "65001"},
         "abc\xE4\xB8",
         "byte offset 3 (line 1, column 4): the bytes E4 B8 at the end",
         2},
        // Cut across the program's pieces of 256 KiB: the offset counts from the start.
        {{"--code-page", "65001"},
         std::string(262143, 'x') + "\xE4\xB8\xFF",
         "byte offset 262143 (line 1, column 262144): the bytes E4 B8 FF can't be read as UTF-8",
         3},
        {{"--encoding", "GBK", "--code-page", "936"},
         "\xD6\xD0\n\x81\x20",
         "byte offset 3 (line 2, column 1): the bytes 81 20 can't be read as GBK",
         1},
        {{"--encoding", "UTF-16LE", "--code-page", "65001"},
         std::string("a\0\x00\xDC", 4),
         "byte offset 2 (line 1, column 2): the bytes 00 DC",
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        std::vector<std::string> arguments = {"encrypt", "--key-file", keyFile_, "-o", "out.hex"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        File("out.hex", "kept");
        const Result refused = Run(arguments, c.text, Feed::Pipe);
        ExpectRefused(refused, "standard input: " + c.message);
        EXPECT_NE(refused.err.find("--encoding"), std::string::npos);
        EXPECT_EQ(CliProcess::ReadFile(folder_.Path() / "out.hex"), "kept");

        arguments.push_back("--lossy");
        const Result lossy = Run(arguments, c.text, Feed::Pipe);
        EXPECT_EQ(lossy.exitStatus, 0) << lossy.err;
        EXPECT_NE(lossy.err.find(std::to_string(c.replaced) + " bytes that"), std::string::npos) << lossy.err;
    }
}

// A GBK file in a Chinese UTF-8 locale, whose code page is 936: the remedy once offered (code page
// 65001) lost the text to U+FFFD; now every way without --encoding refuses it.
TEST_F(Encodings, AGbkFileInAChineseUtf8LocaleNeedsItsEncoding) {
    if (!InLocale("zh_CN.UTF-8", "zh_CN", "UTF-8")) GTEST_SKIP() << "localedef can't make zh_CN.UTF-8";
    const std::string gbk = File("gbk.txt", "\xD6\xD0\xCE\xC4 plan\n");
    for (const std::vector<std::string>& options : {std::vector<std::string>{}, {"--code-page", "65001"}}) {
        std::vector<std::string> arguments = {"encrypt", "--key-file", keyFile_, gbk};
        arguments.insert(arguments.end(), options.begin(), options.end());
        ExpectRefused(Run(arguments), gbk + ": byte offset 0 (line 1, column 1): the bytes D6 D0 CE C4");
    }
    const Result encrypted = Run({"encrypt", "--encoding", "GBK", "--key-file", keyFile_, gbk});
    ExpectSuccess(encrypted);
    EXPECT_EQ(encrypted.out, EncryptToHex("\xD6\xD0\xCE\xC4 plan\r\n", Key) + "\n");
    const Result decrypted = Run({"decrypt", "--encoding", "GBK", "--key-file", keyFile_}, encrypted.out);
    ExpectSuccess(decrypted);
    EXPECT_EQ(decrypted.out, "\xD6\xD0\xCE\xC4 plan\n");
}

TEST_F(Encodings, RefusesAKeyByteThatTheTerminalsEncodingCannotRead) {
    const std::string hex = EncryptToHex("Hello", "pass") + "\n";
    for (const std::string key : {"pass\xFF", "pass\xFE", "pass\xC3", "\x80pass"}) {
        const std::string badKey = File("bad-key", key);
        for (const std::string command : {"encrypt", "decrypt"}) {
            for (const bool lossy : {false, true}) {
                SCOPED_TRACE(command + (lossy ? " --lossy" : ""));
                std::vector<std::string> arguments = {command, "--code-page", "65001", "--key-file", badKey};
                if (lossy) arguments.push_back("--lossy");
                const Result refused = Run(arguments, command == "encrypt" ? "Hello" : hex);
                ExpectRefused(refused, "the key's byte " + std::string(key[0] == 'p' ? "5" : "1"));
                EXPECT_EQ(refused.err.find("pass"), std::string::npos) << "the key shown: " << refused.err;
            }
        }
    }
}

// --- Decryption's side ---

TEST_F(Encodings, RefusesADecryptedCharacterThatTheOutputEncodingCannotHold) {
    const std::string hex = EncryptToHex("\xD6\xD0\xCE\xC4 plan", Key) + "\n";  // 中文 in code page 936
    const std::string target = File("plan.txt", "kept");
    struct Case {
        std::string locale, source, charmap;  // empty: C.UTF-8 with --encoding
        std::string encoding;
    };
    const Case cases[] = {
        {"", "", "", "ISO-8859-1"},
        {"", "", "", "KOI8-R"},
        {"en_US.ISO-8859-1", "en_US", "ISO-8859-1", ""},
        {"ru_RU.KOI8-R", "ru_RU", "KOI8-R", ""},
    };
    const auto savedEnvironment = environment_;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale.empty() ? "--encoding " + c.encoding : c.locale);
        environment_ = savedEnvironment;
        std::vector<std::string> arguments = {"decrypt", "--code-page", "936", "--key-file", keyFile_};
        if (!c.encoding.empty()) arguments.insert(arguments.end(), {"--encoding", c.encoding});
        if (!c.locale.empty() && !InLocale(c.locale, c.source, c.charmap)) {
            ADD_FAILURE() << "localedef can't make " << c.locale << " (Debian's locales package)";
            continue;
        }
        const std::string encoding = c.encoding.empty() ? c.charmap : c.encoding;
        auto toTarget = arguments;
        toTarget.insert(toTarget.end(), {"-o", target});
        ExpectRefused(Run(toTarget, hex), "U+4E2D can't be written in " + encoding);
        EXPECT_EQ(CliProcess::ReadFile(target), "kept");

        arguments.push_back("--lossy");
        const Result lossy = Run(arguments, hex);
        EXPECT_EQ(lossy.exitStatus, 0);
        EXPECT_EQ(lossy.out, "?? plan");
        EXPECT_EQ(lossy.err, "quorvel-cli: warning: standard input: 2 characters that " + encoding +
                                 " can't hold were written as '?'\n");
    }
    // The C locale's ASCII is read and written as UTF-8, which extends it.
    environment_ = savedEnvironment;
    environment_[0] = "LC_ALL=C";
    const Result plain = Run({"decrypt", "--code-page", "936", "--key-file", keyFile_}, hex);
    ExpectSuccess(plain);
    EXPECT_EQ(plain.out, "中文 plan");
}

// The system's Shift_JIS reads the bytes 5C and 7E as ¥ and ‾, where code page 932 and Windows
// have a backslash and a tilde; writing those, it gives the bytes 5C and 7E.
TEST_F(Encodings, InAShiftJisLocaleBackslashAndTildeNeedCp932) {
    if (!InLocale("ja_JP.SJIS", "ja_JP", "SHIFT_JIS")) GTEST_SKIP() << "localedef can't make ja_JP.SJIS";
    const std::string path = "C:\\dir~x\n";
    const std::string hex = EncryptToHex("C:\\dir~x\r\n", Key) + "\n";

    ExpectRefused(Run({"encrypt", "--key-file", keyFile_}, path), "--encoding CP932");
    const Result encrypted = Run({"encrypt", "--encoding", "CP932", "--key-file", keyFile_}, path);
    ExpectSuccess(encrypted);
    EXPECT_EQ(encrypted.out, hex);

    for (const std::vector<std::string>& options : {std::vector<std::string>{}, {"--encoding", "CP932"}}) {
        std::vector<std::string> arguments = {"decrypt", "--key-file", keyFile_};
        arguments.insert(arguments.end(), options.begin(), options.end());
        const Result decrypted = Run(arguments, hex);
        ExpectSuccess(decrypted);
        EXPECT_EQ(decrypted.out, path);
    }
}

// --- A wrong key ---

TEST_F(Encodings, AWrongKeyIsSaidOutLoud) {
    std::string text;
    for (int i = 0; i < 2000; ++i) text += static_cast<char>(' ' + random_() % 95);
    const std::string hex = EncryptToHex(text, Key) + "\n";
    const std::string wrongKey = File("wrong", "secreT");
    const std::string cut = DecryptFromHex(hex.substr(0, hex.size() - 1), "secreT");
    ASSERT_LT(cut.size(), 1990u) << "the wrong key's bytes should hold a zero byte early";
    const std::string message = "the text ends at a zero byte after " + std::to_string(cut.size()) +
                                " of 2000 bytes \u2014 wrong key?";

    const std::string target = File("out.txt", "kept");
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{"--bytes"}, {"--code-page", "1252"}}) {
        std::vector<std::string> arguments = {"decrypt", "--key-file", wrongKey};
        arguments.insert(arguments.end(), options.begin(), options.end());
        auto toTarget = arguments;
        toTarget.insert(toTarget.end(), {"-o", target});
        ExpectRefused(Run(toTarget, hex),
                      "standard input: " + message + " (--lossy writes the text before it)");
        EXPECT_EQ(CliProcess::ReadFile(target), "kept");
    }
    const Result lossy = Run({"decrypt", "--bytes", "--lossy", "--key-file", wrongKey}, hex);
    EXPECT_EQ(lossy.exitStatus, 0);
    EXPECT_EQ(lossy.out, cut);  // the window's text
    EXPECT_EQ(lossy.err, "quorvel-cli: warning: standard input: " + message + "\n");

    // The right key: the zero fill of the last block is no fault.
    const Result right = Run({"decrypt", "--bytes", "--key-file", keyFile_}, EncryptToHex("Hello", Key));
    ExpectSuccess(right);
    EXPECT_EQ(right.out, "Hello");
}

}  // namespace
