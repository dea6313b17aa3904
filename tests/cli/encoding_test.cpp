// Text in any encoding (--encoding, the file's side) apart from the code page (the cipher's side),
// bytes and characters that an encoding can't take refused by name, keys that can't be read, and
// a wrong key found by the zero byte that cuts the text.
#include <gtest/gtest.h>
#include <iconv.h>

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

// Notepad's UTF-8 files start with a byte-order mark: the file's, which the window never shows, so
// it is never encrypted as U+FEFF; --encoding UTF-8 reads past it.
TEST_F(Encodings, AByteOrderMarkIsTheFilesNotTheTexts) {
    const std::string bom = "\xEF\xBB\xBF";
    const std::string notes = File("notes.txt", bom + "中文\n");
    const Result refused = Run({"encrypt", "--code-page", "936", "--key-file", keyFile_, notes});
    ExpectRefused(refused,
                  notes + ": line 1, column 1: the text starts with U+FEFF, a UTF-8 byte-order mark");
    EXPECT_NE(refused.err.find("--encoding UTF-8"), std::string::npos) << refused.err;
    EXPECT_EQ(refused.err.find("65001"), std::string::npos)
        << "advice that would encrypt U+FEFF: " << refused.err;
    struct Case {
        std::string encoding, codePage, text;
        std::string ansi;  // what the cipher sees
    };
    const Case cases[] = {
        {"UTF-8", "936", bom + "中文\n", "\xD6\xD0\xCE\xC4\r\n"},
        {"utf8", "65001", bom + "中文", "中文"},
        {"UTF-8", "65001", bom + bom + "x", bom + "x"},  // only the file's own mark
        {"UTF-8", "65001", "x" + bom, "x" + bom},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.encoding + " " + c.codePage + " " + c.text);
        const Result encrypted = Run({"encrypt", "--encoding", c.encoding, "--code-page", c.codePage,
                                      "--key-file", keyFile_, File("text", c.text)});
        ExpectSuccess(encrypted);
        EXPECT_EQ(encrypted.out, EncryptToHex(c.ansi, Key) + "\n");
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

// UTF-8 text in `encoding`, by the system's iconv: the peer for what the program writes.
std::string InEncoding(const std::string& utf8, const char* encoding) {
    const iconv_t converter = iconv_open(encoding, "UTF-8");
    EXPECT_NE(converter, reinterpret_cast<iconv_t>(-1)) << encoding;
    std::string out(4 * utf8.size() + 16, '\0');
    char* in = const_cast<char*>(utf8.data());
    char* next = out.data();
    std::size_t inLeft = utf8.size(), outLeft = out.size();
    EXPECT_NE(iconv(converter, &in, &inLeft, &next, &outLeft), static_cast<std::size_t>(-1)) << encoding;
    iconv(converter, nullptr, nullptr, &next, &outLeft);  // the closing shift
    iconv_close(converter);
    out.resize(static_cast<std::size_t>(next - out.data()));
    return out;
}

// --lossy's '?' is a character of the output's encoding, in its shift state: a raw 3F byte would
// be read as half a JIS character, shift every later UCS-2 character, or be SUB in EBCDIC.
TEST_F(Encodings, LossyWritesItsQuestionMarkInTheOutputsOwnEncoding) {
    struct Case {
        const char* encoding;
        std::string text;     // UTF-8, as decrypted under code page 65001
        std::string written;  // the text with '?' for what the encoding can't hold
        int replaced;
    };
    const Case cases[] = {
        {"ISO-2022-JP", "日本€日本", "日本?日本", 1},
        {"ISO-2022-JP", "日本€", "日本?", 1},
        {"UCS-2LE", "a😀b😀c", "a?b?c", 2},
        {"IBM037", "a中b", "a?b", 1},
        {"ISO-8859-1", "中文 plan", "?? plan", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.encoding) + " " + c.text);
        const Result lossy = Run(
            {"decrypt", "--lossy", "--code-page", "65001", "--encoding", c.encoding, "--key-file", keyFile_},
            EncryptToHex(c.text, Key));
        EXPECT_EQ(lossy.exitStatus, 0) << lossy.err;
        EXPECT_EQ(lossy.out, InEncoding(c.written, c.encoding));
        EXPECT_NE(lossy.err.find(std::to_string(c.replaced) + " characters that " + c.encoding +
                                 " can't hold were written as '?'"),
                  std::string::npos)
            << lossy.err;
    }
}

// A code unit that a wide encoding can't read (a lone surrogate) is one U+FFFD, and what follows
// is read as it was, never a byte out of step.
TEST_F(Encodings, LossyReplacesOneCodeUnitOfAWideEncoding) {
    struct Case {
        std::string encoding;
        std::string text;
        std::string ansi;  // under code page 65001
        std::string warning;
    };
    const Case cases[] = {
        {"UTF-16LE",
         std::string("a\0\x00\xD8"
                     "b\0c\0",
                     8),
         "a\uFFFDbc", "2 bytes that UTF-16LE can't read were encrypted as 1 U+FFFD"},
        {"UTF-16BE", std::string("\xDC\x00\0a\xDC\x01\0b", 8), "\uFFFDa\uFFFDb",
         "4 bytes that UTF-16BE can't read were encrypted as 2 U+FFFD"},
        {"UTF-32LE", std::string("a\0\0\0\x00\xD8\0\0b\0\0\0", 12), "a\uFFFDb",
         "4 bytes that UTF-32LE can't read were encrypted as 1 U+FFFD"},
        {"UTF-8",
         "a\xFF\xFE"
         "b",
         "a\uFFFD\uFFFDb", "2 bytes that UTF-8 can't read were encrypted as 2 U+FFFD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.encoding);
        const Result lossy = Run({"encrypt", "--lossy", "--code-page", "65001", "--encoding", c.encoding,
                                  "--key-file", keyFile_, File("text", c.text)});
        EXPECT_EQ(lossy.exitStatus, 0);
        EXPECT_EQ(lossy.out, EncryptToHex(c.ansi, Key) + "\n");
        EXPECT_NE(lossy.err.find(c.warning), std::string::npos) << lossy.err;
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
                                " of 2000 bytes \u2014 a wrong key? Or several ciphertexts joined into "
                                "one input (decrypt each on its own), or a text that held a NUL "
                                "(encrypted with --lossy)";

    const std::string target = File("out.txt", "kept");
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{"--bytes"}, {"--code-page", "1252"}}) {
        std::vector<std::string> arguments = {"decrypt", "--key-file", wrongKey};
        arguments.insert(arguments.end(), options.begin(), options.end());
        auto toTarget = arguments;
        toTarget.insert(toTarget.end(), {"-o", target});
        ExpectRefused(Run(toTarget, hex),
                      "standard input: " + message + "; --lossy writes the text before it");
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

// Every way that deciphered bytes go on after a zero byte is named, and whole blocks are checked
// up to the end of the hex, a digit past the last whole block or not.
TEST_F(Encodings, AZeroByteFollowedByMoreIsRefusedWhateverEndsTheHex) {
    std::string text;
    for (int i = 0; i < 2000; ++i) text += static_cast<char>(' ' + random() % 95);
    const std::string hex = EncryptToHex(text, Key);
    const std::string wrongKey = File("wrong", "secreT");
    ASSERT_LT(DecryptFromHex(hex, "secreT").size(), 1990u)
        << "the wrong key's bytes should hold a zero byte early";
    struct Case {
        std::string what;
        std::vector<std::string> options;
        std::string hex;
        std::string named;  // in the message
    };
    const Case cases[] = {
        {"a wrong key, one stray digit", {"--key-file", wrongKey}, hex + "A\n", "a wrong key?"},
        {"a wrong key, seven stray digits", {"--key-file", wrongKey}, hex + "1234567\n", "a wrong key?"},
        {"two ciphertexts appended",
         {"--key-file", keyFile_},
         EncryptToHex("Hello, world\r\n", Key) + "\n" + EncryptToHex("Bye\r\n", Key) + "\n",
         "several ciphertexts joined"},
        {"a NUL that --lossy encrypted",
         {"--key-file", keyFile_},
         EncryptToHex(std::string("ab\0cd", 5), Key),
         "a text that held a NUL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> arguments = {"decrypt", "--code-page", "1252"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        ExpectRefused(Run(arguments, c.hex), "standard input: the text ends at a zero byte after ");
        ExpectRefused(Run(arguments, c.hex), c.named);
    }
}

}  // namespace
