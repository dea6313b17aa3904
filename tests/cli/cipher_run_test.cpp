// The command line's own drive of the cipher: the same hex and text as the cipher's text functions
// on random input, and no trace of the key in the module's subkey table once the run ends.
#include <gtest/gtest.h>

#include <random>

#include "cipher/Unit_Quorvel.h"
#include "cli/CipherRun.h"

namespace {

using QuorvelCli::CipherRun;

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

TEST(CipherRun, LeavesTheZeroKeysSubkeysBehind) {
    Unit_Quorvel::BuildSubkeys(Unit_Quorvel::KeyBlock{}, Unit_Quorvel::ForEncryption);
    const Unit_Quorvel::Subkeys zeroKeys = Unit_Quorvel::SubkeyTableView();
    for (const auto direction : {Unit_Quorvel::ForEncryption, Unit_Quorvel::ForDecryption}) {
        {
            CipherRun run("secret key", direction);
            std::string out;
            run.AppendHex("Hello", out);
            EXPECT_NE(Unit_Quorvel::SubkeyTableView(), zeroKeys) << "the key's subkeys while it runs";
        }
        EXPECT_EQ(Unit_Quorvel::SubkeyTableView(), zeroKeys);
    }
}

}  // namespace
