// quorvel-cli as users run it: a process with files, pipes and an environment set here (so the
// machine's locale plays no part), checked against known bytes, the cipher's own text functions
// and OpenSSL's command-line DES. Refusals and hostile use: lossless_test.cpp, hostile_use_test.cpp.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "CliProcess.h"
#include "EndToEnd.h"
#include "cipher/Unit_Quorvel.h"
#include "support/HexBytes.h"
#include "support/KeyFold.h"
#include "version/QuorvelVersion.h"

namespace {

using namespace CliTests;
using HexBytes::ToHex;
using Unit_Quorvel::DecryptFromHex;
using Unit_Quorvel::EncryptToHex;

// --- Round trips ---

TEST_F(EndToEnd, RoundTripsThroughFilesAndPipes) {
    // The key file ends in a line break that is not part of the key, so the expected values below
    // are computed with "secret" alone.
    const std::string key = File("key", "secret\n");
    // Lengths around a block and around the 256 KiB pieces the program reads in.
    const std::string texts[] = {"",
                                 "Hello",
                                 "12345678",
                                 "123456789",
                                 "line one\nline two\n",
                                 "中文 and é\r\n€😀",
                                 RandomText(200000),
                                 RandomText(100000) + "\r"};
    // The same text goes four ways: encrypted from a file and from a pipe, then decrypted from a
    // pipe to standard output and from a file to an -o target. The later steps use the hex of the
    // first, so a failure there can start with a wrong first result.
    for (const std::string& text : texts) {
        SCOPED_TRACE(testing::Message() << "text of " << text.size() << " bytes");
        const std::string path = File("text.txt", text);
        const Result fromFile = Run({"encrypt", "--code-page", "65001", "--key-file", key, path});
        ExpectSuccess(fromFile);
        EXPECT_EQ(fromFile.out, EncryptToHex(WithCrLf(text), "secret") + "\n");  // UTF-8 as it is
        // Compared with the file run, not computed anew: how the input arrives must make no
        // difference to the hex.
        EXPECT_EQ(Run({"encrypt", "--code-page", "65001", "--key-file", key}, text, Feed::Pipe).out,
                  fromFile.out);

        // What decryption must give: the encrypted text has CR LF line breaks and comes back with
        // LF. The carriage returns are erased after WithCrLf, not from the text itself, so that a
        // line feed it adds stays in the expected result.
        std::string lines = WithCrLf(text);
        std::erase(lines, '\r');
        const Result back =
            Run({"decrypt", "--code-page", "65001", "--key-file", key}, fromFile.out, Feed::Pipe);
        ExpectSuccess(back);
        EXPECT_EQ(back.out, lines);
        const std::string hexFile = File("text.hex", fromFile.out);
        // Also covers the other spellings: the option's value after an equals sign, and the code
        // page by name where the runs above give 65001. The relative name back.txt lands in the
        // test's folder, where the next line reads it.
        ExpectSuccess(Run({"decrypt", "--code-page=utf-8", "--key-file", key, hexFile, "-o", "back.txt"}));
        EXPECT_EQ(CliProcess::ReadFile(folder_.Path() / "back.txt"), lines);
    }
}

// --- Agreement with the cipher's text functions and with OpenSSL ---

TEST_F(EndToEnd, AgreesWithEncryptToHexAndDecryptFromHexOnRandomBytes) {
    // Texts, keys and blanks are random, so a failure shows the seed needed to get the same data
    // again.
    SCOPED_TRACE(testing::Message() << "seed " << Seed);
    // The sizes lie around the 8-byte block (7, 8, 9) and around one 262144-byte piece. The 3
    // bytes less and 5 bytes more also make the text end inside a block, not on its edge.
    const std::size_t sizes[] = {0, 1, 7, 8, 9, 1000, 262144 - 3, 262144 + 5, 600000};
    for (const std::size_t size : sizes) {
        SCOPED_TRACE(testing::Message() << "size " << size);
        const std::string text = RandomBytes(size);
        const std::string key =
            RandomBytes(1 + random_() % 20, true) + "x";  // no line break to drop at its end
        // Written anew under the same name in each round, so the key must be read by the runs of
        // this round before the next one begins.
        const std::string keyFile = File("key", key);
        const Result encrypted =
            Run({"encrypt", "--bytes", "--lossy", "--key-file", keyFile}, text, Feed::Pipe);
        // Status and messages are checked apart because a warning is expected whenever the random
        // text holds a zero byte. It is no failure: the whole text is still encrypted, as the
        // comparison below shows.
        EXPECT_EQ(encrypted.exitStatus, 0);
        EXPECT_EQ(encrypted.err, ZeroBytesWarning("standard input", text));
        ASSERT_EQ(encrypted.out, EncryptToHex(text, key) + "\n");

        // Hex of odd length in both cases, with blanks and line breaks strewn about.
        std::string hex = encrypted.out.substr(0, encrypted.out.size() - 1 - random_() % 2);
        // About half the characters are made lower case at random. At this point hex has lost the
        // final line break and, half of the time, its last digit too, which gives the odd lengths.
        for (char& digit : hex)
            if (random_() % 2) digit = static_cast<char>(std::tolower(digit));
        std::string spaced;
        for (const char digit : hex) {
            // Roughly one digit in eight gets a blank before it, so blanks can also split the two
            // digits of a byte. The index stays within 0 to 3, which keeps the literal's closing
            // zero byte out of the input.
            if (random_() % 8 == 0) spaced += " \t\r\n"[random_() % 4];
            spaced += digit;
        }
        // Random bytes hold zero bytes: --lossy gives the window's text, cut before the first one,
        // with a warning when more bytes follow it.
        const Result decrypted = Run({"decrypt", "--bytes", "--lossy", "--key-file", keyFile}, spaced + "\n");
        EXPECT_EQ(decrypted.exitStatus, 0);
        // Up to two warnings can come, the cut first. Its line is taken off when present, and what
        // is left must be exactly the warning about digits or nothing.
        std::string warnings = decrypted.err;
        // Ends at " of " because the total that follows is not worked out here; the number before
        // it is the length of the text that the cipher's own function returns.
        const std::string cutWarning =
            "quorvel-cli: warning: standard input: the text ends at a zero byte after " +
            std::to_string(DecryptFromHex(hex, key).size()) + " of ";
        if (warnings.starts_with(cutWarning)) warnings.erase(0, warnings.find('\n') + 1);
        // A block is 16 digits. An 8-byte text gives 16 digits and no warning; with the last one
        // dropped, 15 % 16 is not 0 and the message must say 15 digits. The blanks are not
        // counted: the number comes from hex, not from spaced.
        EXPECT_EQ(warnings, hex.size() % 16 == 0
                                ? ""
                                : "quorvel-cli: warning: standard input: " + std::to_string(hex.size()) +
                                      " digits: not whole 8-byte blocks \u2014 was it cut?\n");
        // The expected text is decrypted from hex without the blanks, so this also shows that
        // blanks and line breaks change nothing in the result.
        ASSERT_EQ(decrypted.out, DecryptFromHex(hex, key));
    }
}

// Texts that span several pieces of work (512 KiB each) and end anywhere in a block, through any
// number of threads: always the one result, and decryption gives the text back.
TEST_F(EndToEnd, GivesTheSameWithAnyNumberOfJobs) {
    SCOPED_TRACE(testing::Message() << "seed " << Seed);
    const std::string keyFile = File("key", "jobs key");
    // The three sizes end differently: 5 bytes into a block after three whole pieces, exactly at
    // the end of the second piece, and one byte into a block (777777 = 97222 * 8 + 1) in the
    // middle of a piece.
    for (const std::size_t size :
         {std::size_t{3} * 524288 + 5, std::size_t{2} * 524288, std::size_t{777777}}) {
        const std::string text = RandomBytes(size, true);
        // Computed once by the cipher's function and used for all job counts, so the runs are held
        // to a known result and not just to each other.
        const std::string expected = EncryptToHex(text, "jobs key") + "\n";
        const std::string textFile = File("text", text), hexFile = File("hex", expected);
        for (const char* jobs : {"1", "2", "3", "7"}) {
            SCOPED_TRACE(testing::Message() << size << " bytes, --jobs " << jobs);
            const Result encrypted =
                Run({"encrypt", "--bytes", "--jobs", jobs, "--key-file", keyFile, textFile});
            ExpectSuccess(encrypted);
            ASSERT_EQ(encrypted.out, expected);
            const Result decrypted = Run({"decrypt", "--bytes", "-j", jobs, "--key-file", keyFile, hexFile});
            ExpectSuccess(decrypted);
            ASSERT_EQ(decrypted.out, text);
        }
    }
    // Zero, a negative number, a word, a number over the limit and one too large for 32 bits are
    // all wrong command lines, hence status 2 and no output.
    for (const char* wrong : {"0", "-1", "x", "1025", "99999999999"}) {
        const Result result = Run({"encrypt", "--jobs", wrong, "--key-file", keyFile, "-"}, "Hello");
        EXPECT_EQ(result.exitStatus, 2) << wrong;
        EXPECT_EQ(result.out, "");
    }
}

TEST_F(EndToEnd, AgreesWithOpenSslEncOnZeroFilledBytes) {
    SCOPED_TRACE(testing::Message() << "seed " << Seed);
    for (const std::size_t size : {0u, 5u, 8u, 77u, 4096u}) {
        const std::string text = RandomBytes(size);
        const std::string key = RandomBytes(1 + random_() % 30, true) + "k";
        std::string zeroFilled = text;
        // With -nopad, OpenSSL takes whole blocks only, so the text is filled up with zero bytes
        // here: 77 becomes (77 + 7) / 8 * 8 = 80. An empty text would stay at 0 by that formula,
        // yet the cipher encrypts one block of zeros for it, so it is set to 8.
        zeroFilled.resize(text.empty() ? 8 : (text.size() + 7) / 8 * 8, '\0');
        // The -K option takes the DES key itself in hex. The key here has 2 to 31 bytes, so it is
        // folded to DES size first.
        const std::string foldedKey = ToHex(KeyFold::FoldedKey(key));
        // OpenSSL 3 keeps single DES in its legacy provider. Naming a provider stops the default
        // one from being loaded by itself, so both are named. ECB mode has no initialization
        // vector to pass.
        const std::vector<std::string> openssl = {
            OPENSSL_COMMAND, "enc",       "-des-ecb", "-nopad",    "-K",
            foldedKey,       "-provider", "legacy",   "-provider", "default"};
        const Result peer = CliProcess::Start({openssl, environment_, zeroFilled});
        // Stops the test here if OpenSSL fails, for instance where the legacy provider is not
        // installed: its output would be no measure for the checks below.
        ASSERT_EQ(peer.exitStatus, 0) << peer.err;

        const std::string keyFile = File("key", key);
        const std::string textFile = File("text", text);
        const Result ours = Run({"encrypt", "--bytes", "--lossy", "--key-file", keyFile, textFile});
        EXPECT_EQ(ours.exitStatus, 0);
        EXPECT_EQ(ours.err, ZeroBytesWarning(textFile, text));
        EXPECT_EQ(ours.out, ToHex(peer.out) + "\n") << "size " << size;

        // Back again: OpenSSL's decryption, cut before the first zero byte.
        auto decryptArguments = openssl;
        // Added to a copy of the encrypting arguments, so key, mode and providers are sure to be
        // the same in both directions.
        decryptArguments.push_back("-d");
        const Result peerBack = CliProcess::Start({decryptArguments, environment_, peer.out});
        // Without a zero byte, find gives npos and substr keeps the whole text, as can happen with
        // 8 bytes. A 5-byte text was filled up with three zeros, so at most its 5 bytes remain.
        const std::string cut = peerBack.out.substr(0, peerBack.out.find('\0'));
        EXPECT_EQ(Run({"decrypt", "--bytes", "--lossy", "--key-file", keyFile}, ours.out).out, cut)
            << "size " << size;
    }
}

// --- The key ---

TEST_F(EndToEnd, TakesTheKeyFromAFileOrTheEnvironment) {
    const std::string expected = EncryptToHex("Hello", "Zq7-key") + "\n";
    // No line break, LF and CR LF at the end of the file all stand for the same key, and so for
    // one expected result.
    for (const std::string contents : {"Zq7-key", "Zq7-key\n", "Zq7-key\r\n"}) {
        const Result result = Run({"encrypt", "--key-file", File("key", contents)}, "Hello");
        ExpectSuccess(result);
        EXPECT_EQ(result.out, expected) << "key file " << testing::PrintToString(contents);
    }
    // Only one line break is dropped: the rest is part of the key.
    EXPECT_EQ(Run({"encrypt", "--key-file", File("key", "Zq7-key\n\n")}, "Hello").out,
              EncryptToHex("Hello", "Zq7-key\n") + "\n");
    environment_.push_back("QUORVEL_TEST_KEY=Zq7-key");
    // Compared with the same result as the key files above: where a key comes from must not change
    // it. The decryption after it gets the hex with its closing line break, which must not disturb
    // it.
    EXPECT_EQ(Run({"encrypt", "--key-env", "QUORVEL_TEST_KEY"}, "Hello").out, expected);
    EXPECT_EQ(Run({"decrypt", "--key-env", "QUORVEL_TEST_KEY"}, expected).out, "Hello");
}

TEST_F(EndToEnd, RefusesAnEmptyKeyUnlessAllowed) {
    environment_.push_back("EMPTY=");
    // Three ways to an empty key: a file of no bytes, a file whose one line break is dropped, and
    // a variable that is set but empty. A variable that is not set at all is a different error,
    // tested further down.
    const std::vector<std::vector<std::string>> emptyKeys = {
        {"--key-file", File("empty", "")}, {"--key-file", File("newline", "\n")}, {"--key-env", "EMPTY"}};
    for (const auto& source : emptyKeys) {
        std::vector<std::string> arguments = {"encrypt"};
        arguments.insert(arguments.end(), source.begin(), source.end());
        const Result refused = Run(arguments, "Hello");
        EXPECT_EQ(refused.exitStatus, 1) << source[1];
        EXPECT_EQ(refused.out, "");
        // The refusal must name the option that allows an empty key, so that a user who means it
        // learns how to go on.
        EXPECT_NE(refused.err.find("--empty-key"), std::string::npos) << refused.err;

        // Added to the very arguments just refused, so this option is the one difference between
        // the two runs.
        arguments.push_back("--empty-key");
        const Result allowed = Run(arguments, "Hello");
        ExpectSuccess(allowed);
        EXPECT_EQ(allowed.out, EncryptToHex("Hello", "") + "\n");
    }
}

// One rule: a key that can't be had is a failure (1); only what the arguments alone show is a
// wrong command line (2).
TEST_F(EndToEnd, NeedsAKeySourceWhenStandardInputIsNoTerminal) {
    struct Case {
        std::vector<std::string> arguments;
        int exitStatus;
        std::string message;
    };
    // The first three rows depend on things outside the arguments or on a key that was not given,
    // and end with 1. An equals sign with nothing after it can be seen from the command line
    // alone, and ends with 2.
    const Case cases[] = {
        {{"encrypt"}, 1, "no key: give --key-file or --key-env"},
        {{"encrypt", "--key-env", "QUORVEL_UNSET_VARIABLE"},
         1,
         "environment variable QUORVEL_UNSET_VARIABLE is not set"},
        {{"encrypt", "--key-file", "no-such-file"}, 1, "no-such-file: No such file or directory"},
        {{"encrypt", "--key-file="}, 2, "option --key-file is given an empty name"},
        {{"encrypt", "--key-env="}, 2, "option --key-env is given an empty name"},
    };
    for (const Case& c : cases) {
        const Result result = Run(c.arguments, "Hello");
        EXPECT_EQ(result.exitStatus, c.exitStatus) << c.message;
        EXPECT_EQ(result.out, "");
        // Only the start is compared, since the message may go on with further advice after this
        // part.
        EXPECT_TRUE(result.err.starts_with("quorvel-cli: " + c.message)) << result.err;
    }
}

// --- Code pages ---

TEST_F(EndToEnd, ConvertsToTheCodePageInForceOrChosen) {
    const std::string key = File("key", "k");
    struct Case {
        std::string locale;
        std::vector<std::string> options;
        std::string text;  // UTF-8
        std::string ansi;  // what the cipher must get
    };
    // The ansi column holds the bytes the cipher must see, which shows conversion and line breaks
    // together: the two Chinese characters take 6 bytes in UTF-8 but 4 in code page 936, and the
    // LF of the second row becomes CR LF. Rows without options test the choice made from the
    // locale's name.
    const Case cases[] = {
        {"C.UTF-8", {"--code-page", "936"}, "中文", "\xD6\xD0\xCE\xC4"},
        {"C.UTF-8", {"--code-page", "GBK"}, "中文\n", "\xD6\xD0\xCE\xC4\r\n"},
        {"zh_CN.UTF-8", {}, "中文", "\xD6\xD0\xCE\xC4"},  // not installed: read as UTF-8, 936 from the name
        {"C.UTF-8", {"--code-page", "65001"}, "中文", "\xE4\xB8\xAD\xE6\x96\x87"},
        {"C.UTF-8", {"--code-page", "1252", "--lossy"}, "中文", "??"},  // 1252 lacks them
        {"C.UTF-8", {}, "é€", "\xE9\x80"},                              // 1252
        {"C", {}, "é", "\xE9"},                                     // the C locale's ASCII is read as UTF-8
        {"zh_TW.UTF-8", {}, "中文", "\xA4\xA4\xA4\xE5"},            // 950
        {"ru_RU.UTF-8", {}, "Привет", "\xCF\xF0\xE8\xE2\xE5\xF2"},  // 1251
    };
    for (const Case& c : cases) {
        // The second option is the code page. The test for an empty list must come first, as rows
        // that rely on the locale have no element 1.
        SCOPED_TRACE(c.locale + " " + (c.options.empty() ? "" : c.options[1]) + " " + c.text);
        // Written over the first entry and not appended, so that one LC_ALL is in force. This
        // relies on the fixture keeping its locale setting in that first place.
        environment_[0] = "LC_ALL=" + c.locale;
        std::vector<std::string> encrypt = {"encrypt", "--key-file", key};
        encrypt.insert(encrypt.end(), c.options.begin(), c.options.end());
        const Result encrypted = Run(encrypt, c.text);
        EXPECT_EQ(encrypted.exitStatus, 0);
        EXPECT_EQ(encrypted.out, EncryptToHex(c.ansi, "k") + "\n");

        if (c.ansi.find('?') != std::string::npos) continue;  // nothing to come back to, and a warning
        EXPECT_EQ(encrypted.err, "");
        std::vector<std::string> decrypt = {"decrypt", "--key-file", key};
        decrypt.insert(decrypt.end(), c.options.begin(), c.options.end());
        // Also turns CR LF back into LF: the row with a line break must return exactly the text it
        // started from.
        EXPECT_EQ(Run(decrypt, encrypted.out).out, c.text);
    }
}

TEST_F(EndToEnd, ConvertsTheKeyLikeTheText) {
    // One value gives two keys below: 4 bytes when converted to code page 936, and its 6 bytes of
    // UTF-8 unchanged with --bytes. The results therefore have to differ although the variable is
    // the same.
    environment_.push_back("KEY=中文");
    const Result result = Run({"encrypt", "--code-page", "936", "--key-env", "KEY"}, "x");
    EXPECT_EQ(result.out, EncryptToHex("x", "\xD6\xD0\xCE\xC4") + "\n");
    EXPECT_EQ(Run({"encrypt", "--bytes", "--key-env", "KEY"}, "x").out, EncryptToHex("x", "中文") + "\n");
}

TEST_F(EndToEnd, BytesPassUnconverted) {
    const std::string key = File("key", "k");
    // The length is given because a zero byte is inside: without it the string would end after 4
    // bytes. The 9 bytes are a, LF, b, CR, zero, FF and the 3 of the Chinese character; a lone LF,
    // a lone CR and invalid UTF-8 must all pass as they are.
    const std::string text("a\nb\r\x00\xFF中", 9);
    const Result encrypted = Run({"encrypt", "--bytes", "--lossy", "--key-file", key}, text);
    EXPECT_EQ(encrypted.out, EncryptToHex(text, "k") + "\n");
    // For the way back, CR LF must keep its CR, and two bytes that are one character in code page
    // 936 must not become UTF-8. There is no zero byte in it, so --lossy is not needed.
    const std::string plain = "a\r\nb\xD6\xD0";
    EXPECT_EQ(Run({"decrypt", "--bytes", "--key-file", key}, EncryptToHex(plain, "k")).out, plain);
}

TEST_F(EndToEnd, SaysWhichCodePageIsInForceAndWhy) {
    environment_[0] = "LC_ALL=zh_CN.UTF-8";
    const Result fromLocale = Run({"code-page"});
    ExpectSuccess(fromLocale);
    EXPECT_EQ(fromLocale.out, "code page 936: from locale zh_CN.UTF-8 (LC_ALL)\nterminal encoding: UTF-8\n");
    const Result chosen = Run({"code-page", "--code-page", "windows-1252"});
    // Only the first line is compared: the one after it, on the terminal's encoding, has nothing
    // to do with the option.
    EXPECT_EQ(chosen.out.substr(0, chosen.out.find('\n')),
              "code page 1252: chosen on the command line (--code-page windows-1252)");
}

// --- Bad hex, and output that is all or nothing ---

TEST_F(EndToEnd, NamesTheFirstBadHexCharacterAndWritesNothing) {
    const std::string key = File("key", "k");
    const std::pair<std::string, std::string> cases[] = {
        {"0123\nABCG\n", "not a hex digit: 'G' at byte offset 8 (line 2, column 4)"},
        {"01 23 \x01", "not a hex digit: \\x01 at byte offset 6 (line 1, column 7)"},
        {"0x41", "not a hex digit: 'x' at byte offset 1 (line 1, column 2)"},
        {EncryptToHex("Hello there", "k") + "\n\xE4\xB8\xAD",
         "not a hex digit: \\xE4 at byte offset 33 (line 2, column 1)"},
        {"", "no hex digits"},
        {" \r\n\t\n", "no hex digits"},
    };
    for (const auto& [hex, message] : cases) {
        const Result result = Run({"decrypt", "--key-file", key}, hex, Feed::Pipe);
        EXPECT_EQ(result.exitStatus, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "quorvel-cli: standard input: " + message + "\n");
    }
    // A named input appears in the message by its path instead of "standard input". Of the two bad
    // characters, the first is the one reported.
    const Result named = Run({"decrypt", "--key-file", key, File("bad.hex", "12 zz")});
    EXPECT_EQ(named.err, "quorvel-cli: " + (folder_.Path() / "bad.hex").string() +
                             ": not a hex digit: 'z' at byte offset 3 (line 1, column 4)\n");
}

TEST_F(EndToEnd, HoldsLargeDecryptedOutputUntilAllHexIsRead) {
    // Over the 4 MiB kept in memory: the rest waits in an unlinked file in TMPDIR.
    const std::string key = File("key", "k");
    std::string text(5 << 20, 'a');
    // Puts a random letter from b to u at the start of each 4096 bytes. In a text of the same
    // letter throughout, a piece lost and another written twice would go unnoticed.
    for (std::size_t i = 0; i < text.size(); i += 4096) text[i] = static_cast<char>('b' + random_() % 20);
    const std::string hexFile = File("big.hex", EncryptToHex(text, "k") + "\n");
    const Result good = Run({"decrypt", "--bytes", "--key-file", key, hexFile});
    ExpectSuccess(good);
    // Compared inside EXPECT_TRUE so that a failure does not print two texts of 5 MiB.
    EXPECT_TRUE(good.out == text);

    // The bad character is the very last one, so it is met after all the digits have been read.
    // The stream is a temporary that closes at the end of this statement, which puts the character
    // into the file before the program starts.
    std::ofstream(hexFile, std::ios::app) << "!";
    const Result bad = Run({"decrypt", "--bytes", "--key-file", key, hexFile});
    EXPECT_EQ(bad.exitStatus, 1);
    EXPECT_EQ(bad.out.size(), 0u);
    // Checked after the failed run: the waiting data must leave nothing in the temporary folder
    // even when it is thrown away.
    EXPECT_TRUE(TmpIsEmpty());
}

TEST_F(EndToEnd, ReplacesAnOutputFileOnlyWhenTheWholeResultIsReady) {
    const std::string key = File("key", "k");
    const fs::path target = folder_.Path() / "out.txt";
    File("out.txt", "precious");
    // Mode 0640, set apart from what a new file commonly gets, so that the check after the
    // replacement shows whether the old file's mode was carried over.
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // Counted once the key and the target exist, so that a failed run has to leave the number as
    // it is.
    const auto filesBefore = std::distance(fs::directory_iterator(folder_.Path()), fs::directory_iterator());

    // The digits are good and the bad character comes after them, so the failure comes when the
    // text could already have been decrypted.
    const Result failed =
        Run({"decrypt", "--key-file", key, "-o", target}, EncryptToHex("fresh", "k") + " #");
    EXPECT_EQ(failed.exitStatus, 1);
    EXPECT_EQ(CliProcess::ReadFile(target), "precious");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_.Path()), fs::directory_iterator()), filesBefore)
        << "a temporary file was left behind";

    ExpectSuccess(Run({"decrypt", "--key-file", key, "-o", target}, EncryptToHex("fresh", "k")));
    EXPECT_EQ(CliProcess::ReadFile(target), "fresh");
    EXPECT_EQ(fs::status(target).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    // The input may be the output: it is read whole before the file is replaced.
    ExpectSuccess(Run({"encrypt", "--key-file", key, "-o", target, target}));
    // Builds on the step before: the target held "fresh", which was both the text to encrypt and
    // the file to replace. Had it been emptied before it was read, this would be the hex of an
    // empty text.
    EXPECT_EQ(CliProcess::ReadFile(target), EncryptToHex("fresh", "k") + "\n");

    const Result noFolder = Run({"encrypt", "--key-file", key, "-o", "missing/out.hex"}, "x");
    EXPECT_EQ(noFolder.exitStatus, 1);
    // The message has to name the target as the user gave it, so that the missing folder can be
    // found from it.
    EXPECT_NE(noFolder.err.find("missing/out.hex"), std::string::npos);
}

// --- Command line ---

TEST_F(EndToEnd, ReportsUsageErrorsWithAHint) {
    // In order: no command, an unknown one, an unknown option, two key sources, a code page that
    // is not supported, and two inputs. Nothing here sets the variable B, so status 2 also shows
    // that the arguments are judged before the key is looked up; otherwise its absence would give
    // 1.
    const std::vector<std::vector<std::string>> wrong = {
        {},
        {"encipher"},
        {"encrypt", "--key", "secret"},
        {"encrypt", "--key-file", "a", "--key-env", "B"},
        {"encrypt", "--code-page", "437", "--key-env", "B"},
        {"decrypt", "a", "b", "--key-env", "B"},
    };
    for (const auto& arguments : wrong) {
        const Result result = Run(arguments, "Hello");
        EXPECT_EQ(result.exitStatus, 2) << testing::PrintToString(arguments);
        EXPECT_EQ(result.out, "");
        EXPECT_TRUE(result.err.starts_with("quorvel-cli: ")) << result.err;
        EXPECT_TRUE(result.err.ends_with("\nTry 'quorvel-cli --help'.\n")) << result.err;
    }
}

TEST_F(EndToEnd, ShowsHelpAndVersion) {
    const Result help = Run({"--help"});
    ExpectSuccess(help);
    EXPECT_TRUE(help.out.starts_with("Usage: quorvel-cli encrypt")) << help.out;
    // A wrong key is noticed only sometimes: the help must not promise more.
    EXPECT_NE(help.out.find("no integrity check"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("no proof of the key"), std::string::npos) << help.out;
    const Result version = Run({"--version"});
    ExpectSuccess(version);
    // Taken from the version header, so the test needs no change when the version does.
    EXPECT_EQ(version.out, std::string("quorvel-cli ") + QuorvelVersion::Text + "\n");
}

TEST_F(EndToEnd, ShowsProgressWhenAsked) {
    const std::string key = File("key", "k");
    // 300000 / 1048576 is about 0.29, which is shown as 0.3 MiB in the progress text checked
    // below.
    const std::string text(300000, 'p');
    const Result quiet = Run({"encrypt", "--key-file", key}, text);
    EXPECT_EQ(quiet.err, "");  // standard error is no terminal here
    const Result shown = Run({"encrypt", "--progress", "--key-file", key}, text);
    EXPECT_EQ(shown.exitStatus, 0);
    // Progress goes to standard error alone, so the result must be the same as that of the quiet
    // run.
    EXPECT_EQ(shown.out, quiet.out);
    EXPECT_NE(shown.err.find("0.3 MiB of 0.3 MiB"), std::string::npos) << shown.err;
    // The progress display has to end with a line break, or whatever is printed next would
    // continue on its line.
    EXPECT_TRUE(shown.err.ends_with("\n"));
}

}  // namespace
