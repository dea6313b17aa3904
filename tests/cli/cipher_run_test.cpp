// The command line's own drive of the cipher: the same hex and text as the cipher's text functions
// on random input, across the engine's chunks, from several threads at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "cipher/Unit_Quorvel.h"
#include "cli/work/CipherRun.h"

namespace {

using BulkDes::Path;
using QuorvelCli::ChosenDesPath;
using QuorvelCli::CipherRun;
using QuorvelCli::DesPathVariable;

constexpr std::uint64_t Seed = 20130119;

TEST(CipherRun, AgreesWithEncryptToHexAndDecryptFromHex) {
    SCOPED_TRACE(testing::Message() << "seed " << Seed);
    std::mt19937_64 random(Seed);
    for (int round = 0; round < 300; ++round) {
        std::string text(random() % 40, '\0'), key(random() % 20, '\0');
        for (char& byte : text) byte = static_cast<char>(random() % 4 == 0 ? 0 : random());
        for (char& byte : key) byte = static_cast<char>(random());

        std::string hex;
        CipherRun(key, Unit_Quorvel::ForEncryption).AppendHex(text, hex);
        // The empty text makes no block here: the caller adds the empty text's one block.
        ASSERT_EQ(hex, text.empty() ? "" : Unit_Quorvel::EncryptToHex(text, key)) << "round " << round;

        // Any number of digits, odd ones included, in either case.
        std::string digits =
            Unit_Quorvel::EncryptToHex(text, key).substr(0, 1 + random() % (2 * text.size() + 16));
        for (char& digit : digits)
            if (random() % 2) digit = static_cast<char>(std::tolower(digit));
        // Every block whole, zero bytes included; cut before the first zero, the window's text.
        std::string deciphered;
        CipherRun(key, Unit_Quorvel::ForDecryption).AppendDeciphered(digits, deciphered);
        const std::size_t blocks = ((digits.size() + 1) / 2 + 7) / 8;
        ASSERT_EQ(deciphered.size(), 8 * blocks) << "round " << round;
        ASSERT_EQ(deciphered.substr(0, deciphered.find('\0')), Unit_Quorvel::DecryptFromHex(digits, key))
            << "round " << round << ", digits " << digits;
    }
}

// Runs longer than the chunks that CipherRun hands the engine (512 blocks), at every path's batch.
TEST(CipherRun, AgreesAcrossChunksOfTheEngine) {
    std::mt19937_64 random(Seed);
    for (const std::size_t size : {4095, 4096, 4097, 8191, 8192, 8193, 3 * 4096 + 5}) {
        std::string text(size, '\0');
        for (char& byte : text) byte = static_cast<char>(1 + random() % 255);
        std::string hex;
        CipherRun("key", Unit_Quorvel::ForEncryption).AppendHex(text, hex);
        ASSERT_EQ(hex, Unit_Quorvel::EncryptToHex(text, "key")) << size << " bytes";
        std::string back;
        CipherRun("key", Unit_Quorvel::ForDecryption).AppendDeciphered(hex, back);
        EXPECT_EQ(back, text + std::string(hex.size() / 2 - size, '\0')) << size << " bytes";  // and the fill
    }
}

// One CipherRun serving several threads at once gives each the same as it gives one.
TEST(CipherRun, ServesSeveralThreadsAtOnce) {
    const CipherRun run("shared key", Unit_Quorvel::ForEncryption);
    std::vector<std::string> texts(4), hexes(4);
    std::mt19937_64 random(Seed);
    for (std::string& text : texts) {
        text.resize(100000 + random() % 10000);
        for (char& byte : text) byte = static_cast<char>(random());
    }
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < texts.size(); ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 5; ++i) {
                hexes[t].clear();
                run.AppendHex(texts[t], hexes[t]);
            }
        });
    for (std::thread& thread : threads) thread.join();
    for (std::size_t t = 0; t < texts.size(); ++t)
        EXPECT_EQ(hexes[t], Unit_Quorvel::EncryptToHex(texts[t], "shared key")) << "thread " << t;
}

// The variable picks the engine's path; a name that isn't one, or a path the processor lacks, stops.
TEST(ChosenDesPath, FollowsTheEnvironmentVariable) {
    const char* saved = std::getenv(DesPathVariable);
    const std::string before = saved ? saved : "";
    unsetenv(DesPathVariable);
    EXPECT_EQ(ChosenDesPath(), BulkDes::AvailablePaths().back());
    for (const Path path : BulkDes::AvailablePaths()) {
        setenv(DesPathVariable, std::string(BulkDes::PathName(path)).c_str(), 1);
        EXPECT_EQ(ChosenDesPath(), path);
    }
    setenv(DesPathVariable, "mmx", 1);
    EXPECT_THROW(ChosenDesPath(), std::runtime_error);
    for (const char* name : {"portable", "sse2", "avx2", "avx512"}) {
        const Path path = *BulkDes::PathNamed(name);
        setenv(DesPathVariable, name, 1);
        if (std::find(BulkDes::AvailablePaths().begin(), BulkDes::AvailablePaths().end(), path) ==
            BulkDes::AvailablePaths().end()) {
            EXPECT_THROW(ChosenDesPath(), std::runtime_error) << name;
        }
    }
    if (saved)
        setenv(DesPathVariable, before.c_str(), 1);
    else
        unsetenv(DesPathVariable);
}

}  // namespace
