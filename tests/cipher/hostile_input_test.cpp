// Hostile and huge input for the hex text layer: a 256 MiB text, every byte value at every place
// of a hex pair, keys from empty to 64 KiB, and every short length with and without zero bytes.
// Expected answers come from OpenSSL's DES and the tests' own key fold, not from the cipher.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cipher/Unit_Quorvel.h"
#include "support/HexBytes.h"
#include "support/KeyFold.h"
#include "support/OpenSslDes.h"

namespace {

using namespace std::string_literals;
using namespace Unit_Quorvel;
using HexBytes::ToHex;
using KeyFold::FoldedKey;

// Varied bytes, none of them zero.
std::string BytesWithoutZero(std::size_t length) {
    std::string bytes(length, '\0');
    std::uint32_t state = 12345;
    for (auto& c : bytes) {
        state = state * 1664525 + 1013904223;  // LCG (Numerical Recipes)
        c = static_cast<char>(1 + (state >> 24) % 255);
    }
    return bytes;
}

std::string UpToFirstZero(const std::string& text) { return text.substr(0, text.find('\0')); }

// --- A huge text ---

// One test on purpose: text, hex and result together hold about 1 GiB.
TEST(HostileInput, HugeTextRoundTripsAndMatchesOpenSslAtSampledBlocks) {
    constexpr std::size_t Size = std::size_t{256} << 20;
    constexpr std::size_t Blocks = Size / 8;
    const std::string key = "huge text key";
    const std::string text = BytesWithoutZero(Size);

    const std::string hex = EncryptToHex(text, key);
    ASSERT_EQ(hex.size(), 2 * Size);
    EXPECT_TRUE(std::all_of(hex.begin(), hex.end(),
                            [](char c) { return ('0' <= c && c <= '9') || ('A' <= c && c <= 'F'); }));
    const OpenSslDes::Cipher peer(FoldedKey(key));
    auto expectBlockMatchesPeer = [&](std::size_t block) {
        EXPECT_EQ(hex.substr(16 * block, 16), ToHex(peer.EncryptZeroFilled(text.substr(8 * block, 8))))
            << "block " << block;
    };
    for (std::size_t block = 0; block < Blocks; block += 4099) expectBlockMatchesPeer(block);
    expectBlockMatchesPeer(Blocks - 1);

    const std::string back = DecryptFromHex(hex, key);
    ASSERT_EQ(back.size(), text.size());
    EXPECT_TRUE(back == text) << "first difference at byte "
                              << std::mismatch(back.begin(), back.end(), text.begin()).first - back.begin();
}

// --- Every byte value at every place of a hex pair ---

// The value of a hex digit in either case, or -1 for any other byte (the zero byte included).
int DigitValue(char byte) {
    constexpr std::string_view Digits = "0123456789ABCDEF0123456789abcdef";
    const std::size_t at = Digits.find(byte);
    return at == std::string_view::npos ? -1 : static_cast<int>(at % 16);
}

enum class Place { FirstDigitOfAPair, SecondDigitOfAPair, LoneLastDigit, OnlyCharacter };

std::ostream& operator<<(std::ostream& out, Place place) {
    constexpr const char* Names[] = {"FirstDigitOfAPair", "SecondDigitOfAPair", "LoneLastDigit",
                                     "OnlyCharacter"};
    return out << Names[static_cast<int>(place)];
}

class EveryByteValue : public testing::TestWithParam<Place> {};

// A hex digit is read as its value; any other byte empties the result.
TEST_P(EveryByteValue, GivesTheDigitsValueOrNothing) {
    const std::string key = "pair key";
    const OpenSslDes::Cipher peer(FoldedKey(key));
    const std::string goodBytes = peer.EncryptZeroFilled("Two blocks, here");  // no zero byte once deciphered
    const std::string goodHex = ToHex(goodBytes);

    for (int b = 0; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        const int value = DigitValue(byte);
        const auto digit = static_cast<std::uint8_t>(std::max(value, 0));  // used only when value >= 0
        std::string hex = goodHex;
        std::string bytes = goodBytes;  // what the hex should be read as
        switch (GetParam()) {
            case Place::FirstDigitOfAPair:  // the first pair of the second block
                hex[16] = byte;
                bytes[8] = static_cast<char>(digit << 4 | (bytes[8] & 0x0F));
                break;
            case Place::SecondDigitOfAPair:
                hex[17] = byte;
                bytes[8] = static_cast<char>((bytes[8] & 0xF0) | digit);
                break;
            case Place::LoneLastDigit:  // a third block of one byte, zero-filled
                hex += byte;
                bytes += static_cast<char>(digit);
                break;
            case Place::OnlyCharacter:
                hex = std::string(1, byte);
                bytes = std::string(1, static_cast<char>(digit));
                break;
        }
        const std::string expected = value < 0 ? "" : peer.DecryptCut(bytes);
        EXPECT_EQ(DecryptFromHex(hex, key), expected) << "byte value " << b;
    }
}

INSTANTIATE_TEST_SUITE_P(HostileInput, EveryByteValue,
                         testing::Values(Place::FirstDigitOfAPair, Place::SecondDigitOfAPair,
                                         Place::LoneLastDigit, Place::OnlyCharacter),
                         testing::PrintToStringParamName());

// --- Keys of any length and any bytes ---

std::string AllByteValuesAscending() {
    std::string key(256, '\0');
    for (int b = 0; b < 256; ++b) key[b] = static_cast<char>(b);
    return key;
}

std::string AllByteValuesDescending() {
    std::string key = AllByteValuesAscending();
    std::reverse(key.begin(), key.end());
    return key;
}

struct KeyCase {
    const char* name;
    std::string key;
};

std::ostream& operator<<(std::ostream& out, const KeyCase& c) { return out << c.name; }

class KeysOfAnyLength : public testing::TestWithParam<KeyCase> {};

TEST_P(KeysOfAnyLength, FoldAndEncryptAsOpenSslOnTheFoldedKey) {
    const std::string& key = GetParam().key;
    const std::string text = "Text under an odd key, \xE4\xB8\xAD\xE6\x96\x87, two lines\r\nand more";
    const OpenSslDes::Cipher peer(FoldedKey(key));

    const std::string hex = EncryptToHex(text, key);
    EXPECT_EQ(hex, ToHex(peer.EncryptZeroFilled(text)));
    EXPECT_EQ(DecryptFromHex(hex, key), text);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(HostileInput, KeysOfAnyLength, testing::Values(
    KeyCase{"Empty", ""},
    KeyCase{"OneByte", "\x9D"},
    KeyCase{"SevenBytes", "seven!!"},
    KeyCase{"EightBytes", "8 bytes!"},
    KeyCase{"NineBytes", "nine byte"},
    KeyCase{"ZeroBytesOnly", "\0\0\0\0\0\0\0\0\0"s},
    KeyCase{"Bytes65536", BytesWithoutZero(65536)},
    KeyCase{"AllByteValuesAscending", AllByteValuesAscending()},
    KeyCase{"AllByteValuesDescending", AllByteValuesDescending()}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(HostileInput, LongKeysFoldToKnownBlocks) {
    // 0..255: slot s sums the 32 bytes b with b + 1 = s (mod 8).
    EXPECT_EQ(ToHex(FoldKey(AllByteValuesAscending())), "6080A0C0E0002040");
    // 65536 bytes of 1: each slot gets 8192, which is 0 modulo 256; so the all-zero key.
    const std::string ones(65536, '\x01');
    EXPECT_EQ(ToHex(FoldKey(ones)), "0000000000000000");
    EXPECT_EQ(EncryptToHex("", ones), "8CA64DE9C1B123A7");  // the zero block under the zero key
}

// --- Every short length ---

TEST(HostileInput, EveryLengthUpTo64WithAndWithoutZeroBytes) {
    const std::string key = "lengths";
    const OpenSslDes::Cipher peer(FoldedKey(key));
    // clang-format on
    for (std::size_t length = 0; length <= 64; ++length) {
        const std::string noZero = BytesWithoutZero(length);
        std::vector<std::string> texts = {noZero, std::string(length, '\0')};
        for (std::size_t zeroAt = 0; zeroAt < length; ++zeroAt) {
            texts.push_back(noZero);
            texts.back()[zeroAt] = '\0';
        }
        for (const std::string& text : texts) {
            SCOPED_TRACE(testing::Message() << "text " << ToHex(text));
            const std::string hex = EncryptToHex(text, key);
            ASSERT_EQ(hex.size(), 16 * std::max<std::size_t>(1, (length + 7) / 8));
            ASSERT_EQ(hex, ToHex(peer.EncryptZeroFilled(text)));
            ASSERT_EQ(DecryptFromHex(hex, key), UpToFirstZero(text));
        }
    }
}

}  // namespace
