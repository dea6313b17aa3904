// The hex text layer: key folding, the hex format EncryptToHex writes, and the reading rules of
// DecryptFromHex.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "cipher/Unit_Quorvel.h"
#include "support/HexBytes.h"
#include "support/OpenSslDes.h"

namespace {

using namespace std::string_literals;
using namespace Unit_Quorvel;
using HexBytes::ToHex;

// DES of the all-zero block under the all-zero key.
constexpr const char* ZeroBlockUnderZeroKey = "8CA64DE9C1B123A7";

// --- FoldKey ---

struct FoldCase {
    // A std::string and not a C string, because keys may contain zero bytes, as the row of three
    // zero bytes does.
    std::string key;
    const char* folded;  // the key block as 16 hex digits
};

// GoogleTest prints the parameter through this when a case fails; the key goes out as hex since it
// may hold unprintable bytes.
std::ostream& operator<<(std::ostream& out, const FoldCase& c) {
    return out << "key " << ToHex(c.key) << " folded " << c.folded;
}

class FoldKeyCases : public testing::TestWithParam<FoldCase> {};

// Bytes are counted from 1 and sums wrap at 256. In "ABCDEFGHI" the ninth byte, 0x49, joins 0x41
// in slot 1 and gives 0x8A; in the row with two 0xFF bytes, slot 1 gets 0x1FE and keeps 0xFE.
TEST_P(FoldKeyCases, AddsByteJIntoSlotJMod8) {
    EXPECT_EQ(ToHex(FoldKey(GetParam().key)), GetParam().folded) << "key \"" << GetParam().key << '"';
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, FoldKeyCases, testing::Values(
    FoldCase{"", "0000000000000000"},
    FoldCase{"A", "0041000000000000"},                      // bytes 1..7 go to slots 1..7
    FoldCase{"ABCDEFG", "0041424344454647"},
    FoldCase{"ABCDEFGH", "4841424344454647"},               // byte 8 goes to slot 0
    FoldCase{"ABCDEFGHI", "488A424344454647"},              // byte 9 is added to slot 1
    FoldCase{"ABCDEFGHABCDEFGH", "90828486888A8C8E"},
    FoldCase{"\xFF\x01\x02\x03\x04\x05\x06\x07\xFF\x01"s, "07FE020203040506"},  // modulo 256
    FoldCase{"\0\0\0"s, "0000000000000000"}),
    [](const auto& row) { return row.param.key.empty() ? "EmptyKey"s : "Key" + ToHex(row.param.key); });
// clang-format on

TEST(FoldKey, KeysThatFoldAlikeEncryptAlike) {
    // "AB" and eight zero bytes followed by "AB" fold to the same block: byte 9 lands on slot 1.
    const std::string padded = "\0\0\0\0\0\0\0\0"s + "AB";
    // Asserted first, because equal hex on the next line is only to be expected once the two key
    // blocks are equal.
    ASSERT_EQ(FoldKey("AB"), FoldKey(padded));
    EXPECT_EQ(EncryptToHex("secret text", "AB"), EncryptToHex("secret text", padded));
}

// --- EncryptToHex ---

TEST(EncryptToHex, WritesSixteenUppercaseDigitsPerStartedBlock) {
    for (std::size_t length : {0, 1, 7, 8, 9, 15, 16, 17, 64, 65}) {
        const std::string hex = EncryptToHex(std::string(length, 'x'), "key");
        // The length is rounded up to whole blocks, with at least one: 0 and 8 bytes give 16
        // digits, 9 give 32 and 65 give 144.
        EXPECT_EQ(hex.size(), 16 * std::max<std::size_t>(1, (length + 7) / 8)) << "length " << length;
        EXPECT_TRUE(std::all_of(hex.begin(), hex.end(), [](char c) {
            return ('0' <= c && c <= '9') || ('A' <= c && c <= 'F');
        })) << hex;
    }
}

TEST(EncryptToHex, EmptyTextIsOneZeroBlock) {
    // The empty key folds to eight zero bytes and the empty text still fills one zero block, so
    // the known answer applies.
    EXPECT_EQ(EncryptToHex("", ""), ZeroBlockUnderZeroKey);
    const OpenSslDes::Cipher peer(FoldKey("key"));
    EXPECT_EQ(EncryptToHex("", "key"), ToHex(peer.Encrypt({})));
}

TEST(EncryptToHex, LastBlockIsZeroFilled) {
    // A filled-in zero and a real one at the end encipher alike, so the hex does not tell how long
    // the text was.
    EXPECT_EQ(EncryptToHex("1234567", "k"), EncryptToHex("1234567\0"s, "k"));
    const std::string nine = EncryptToHex("123456789", "k");
    // Each block is enciphered by itself: the nine bytes give the digits of the first eight, then
    // those of "9" alone in a zero-filled block.
    EXPECT_EQ(nine.substr(0, 16), EncryptToHex("12345678", "k"));
    EXPECT_EQ(nine.substr(16), EncryptToHex("9", "k"));
}

TEST(EncryptToHex, EqualBlocksGiveEqualDigits) {
    // The literals join into 21 bytes: two equal blocks and a third of "Other" with three zero
    // bytes, so 48 digits.
    const std::string hex = EncryptToHex(
        "SameText"
        "SameText"
        "Other",
        "k");
    EXPECT_EQ(hex.substr(0, 16), hex.substr(16, 16));
    EXPECT_NE(hex.substr(16, 16), hex.substr(32, 16));
}

TEST(EncryptToHex, KeysDifferingOnlyInLowBitsAgree) {
    // 'A' is 0x41 and '@' 0x40; the key schedule never reads a byte's lowest bit.
    EXPECT_EQ(EncryptToHex("parity", "KEY@"), EncryptToHex("parity", "KEYA"));
    // 'B' is 0x42 and 'A' 0x41, which differ above the lowest bit too, so here the key schedule
    // does see two keys.
    EXPECT_NE(EncryptToHex("parity", "KEYB"), EncryptToHex("parity", "KEYA"));
}

TEST(EncryptToHex, TakesTextAndKeyAsBytes) {
    // Zero bytes and high bytes are ordinary bytes of the text and the key.
    const std::string text = "\0\x80\xFF z\0"s;
    // The s suffix keeps the zero bytes in both literals. The text even begins with one, so
    // stopping at a zero byte would encipher an empty text instead.
    const std::string key = "\xE4\xB8\xAD\0"s;
    const OpenSslDes::Cipher peer(FoldKey(key));
    EXPECT_EQ(EncryptToHex(text, key), ToHex(peer.EncryptZeroFilled(text)));
}

// --- DecryptFromHex ---

const std::string Key = "k\xE9y";
// 34 bytes, so five blocks and 80 digits, with six zero bytes filled in at the end. It must hold
// no zero byte itself, or deciphering would cut it short.
const std::string Text = "Attack at dawn, \xB9\xFE\xB9\xFE.\r\nSecond line";

// Each case is made from the good hex text of Text by a change; it expects the whole text,
// its first block only, or the empty text.
enum class Gives { WholeText, FirstBlock, Nothing };

struct ReadCase {
    const char* name;
    // Receives the good hex only when the test runs; a plain function pointer is enough because
    // the lambdas in the table capture nothing.
    std::string (*make)(const std::string& hex);
    Gives gives;
};

std::ostream& operator<<(std::ostream& out, const ReadCase& c) { return out << c.name; }

std::string Lower(std::string s) {
    // The lambda takes an unsigned char because std::tolower is undefined for negative values,
    // which a plain char can have.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// Lowers the characters at even places only, so the pair "AB" becomes "aB" and one pair can mix
// both cases. It expects hex digits, whose char values are never negative.
std::string MixCase(std::string s) {
    for (std::size_t i = 0; i < s.size(); i += 2) s[i] = static_cast<char>(std::tolower(s[i]));
    return s;
}

using H = const std::string&;
// clang-format off
const ReadCase ReadCases[] = {
    {"Uppercase", [](H hex) { return hex; }, Gives::WholeText},
    {"Lowercase", [](H hex) { return Lower(hex); }, Gives::WholeText},
    {"MixedCase", [](H hex) { return MixCase(hex); }, Gives::WholeText},
    {"OneGoodBlock", [](H hex) { return hex.substr(0, 16); }, Gives::FirstBlock},
    {"Empty", [](H) { return std::string(); }, Gives::Nothing},
    {"TrailingCrLf", [](H hex) { return hex + "\r\n"; }, Gives::Nothing},
    {"TrailingLf", [](H hex) { return hex + "\n"; }, Gives::Nothing},
    {"LeadingBlank", [](H hex) { return " " + hex; }, Gives::Nothing},
    {"BlankBetweenBlocks", [](H hex) { return hex.substr(0, 16) + " " + hex.substr(16); }, Gives::Nothing},
    {"BlankInsideAPair", [](H hex) { return hex.substr(0, 1) + " " + hex.substr(2); }, Gives::Nothing},
    {"LineBreakInsideAPair", [](H hex) { return hex.substr(0, 17) + "\n" + hex.substr(18); }, Gives::Nothing},
    {"RadixPrefix", [](H hex) { return "0x" + hex; }, Gives::Nothing},
    {"Sign", [](H hex) { return "+" + hex; }, Gives::Nothing},
    {"NonHexLetter", [](H hex) { return hex.substr(0, 16) + "G0" + hex.substr(18); }, Gives::Nothing},
    {"BadPairAfterGoodOnes", [](H hex) { return hex + "Z"; }, Gives::Nothing},
    {"BadLoneLastDigit", [](H hex) { return hex.substr(0, 16) + "g"; }, Gives::Nothing},
    {"ZeroByteInHex", [](H hex) { return hex.substr(0, 16) + "\0"s + "0"; }, Gives::Nothing},
    {"HighBytes", [](H hex) { return hex.substr(0, 16) + "\xC1\xC1"; }, Gives::Nothing},
};
// clang-format on

class DecryptFromHexReading : public testing::TestWithParam<ReadCase> {};

TEST_P(DecryptFromHexReading, FollowsTheReadingRules) {
    const std::string hex = GetParam().make(EncryptToHex(Text, Key));
    // Nothing stands for the empty string even where good blocks come before the bad character: 16
    // good digits and then "g" give "", not "Attack a".
    const std::string expected = GetParam().gives == Gives::WholeText    ? Text
                                 : GetParam().gives == Gives::FirstBlock ? Text.substr(0, 8)
                                                                         : "";
    EXPECT_EQ(DecryptFromHex(hex, Key), expected) << "hex \"" << hex << '"';
}

INSTANTIATE_TEST_SUITE_P(Table, DecryptFromHexReading, testing::ValuesIn(ReadCases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(DecryptFromHex, ShortAndOddHexIsZeroFilledToABlock) {
    // 1..15 digits: the bytes read, a lone last digit as a byte of its own value, then zeros.
    const OpenSslDes::Cipher peer(FoldKey(Key));
    const std::string digits = "9A3F0C71B2E4D586";
    for (std::size_t length = 1; length <= 15; ++length) {
        // Clearing the lowest bit of length leaves the full pairs. For length 3 that is "9A", and
        // the lone "3" is then added as the byte 0x03, not 0x30.
        std::string bytes = HexBytes::FromHex(digits.substr(0, length & ~std::size_t{1}));
        if (length % 2)
            bytes.push_back(static_cast<char>(std::stoi(digits.substr(length - 1, 1), nullptr, 16)));
        EXPECT_EQ(DecryptFromHex(digits.substr(0, length), Key), peer.DecryptCut(bytes))
            << "length " << length;
    }
}

TEST(DecryptFromHex, CutsBeforeTheFirstZeroByte) {
    EXPECT_EQ(DecryptFromHex(EncryptToHex("abc\0def"s, Key), Key), "abc");
    // Here the zero is the first byte of the second block, so the first block comes back whole and
    // all that follows is dropped.
    EXPECT_EQ(DecryptFromHex(EncryptToHex("12345678\0later block"s, Key), Key), "12345678");
    EXPECT_EQ(DecryptFromHex(EncryptToHex("\0abc"s, Key), Key), "");
}

TEST(DecryptFromHex, RoundTripsEveryLengthWithoutZeroBytes) {
    std::string text;
    for (int length = 0; length <= 40; ++length) {
        EXPECT_EQ(DecryptFromHex(EncryptToHex(text, Key), Key), text) << "length " << length;
        // Appended after the check, so each round tests exactly length bytes. The values run up
        // from 0x80 and stay far below the wrap to zero, which would cut the text.
        text.push_back(static_cast<char>(0x80 + length));
    }
}

TEST(DecryptFromHex, WrongKeyDoesNotFail) {
    const std::string hex = EncryptToHex(Text, Key);
    const OpenSslDes::Cipher other(FoldKey("other"));
    // A wrong key still gives definite bytes, cut at their first zero, so the peer can foretell
    // them exactly.
    const std::string expected = other.DecryptCut(HexBytes::FromHex(hex));
    EXPECT_EQ(DecryptFromHex(hex, "other"), expected);
    // Makes sure that "other" really is a wrong key for this text; if it gave Text back, the check
    // above would show nothing.
    EXPECT_NE(expected, Text);
}

// Wiping between commands changes no result: each command builds its subkeys again.
TEST(WipeWorkStorage, ChangesNoCommandsResult) {
    const std::string hex = EncryptToHex(Text, Key);
    for (const char* other : {"", "other"}) {
        // The result is dropped on purpose: the call is there to leave another key's subkeys
        // behind before the wipe.
        EncryptToHex(Text, other);
        WipeWorkStorage();
        EXPECT_EQ(EncryptToHex(Text, Key), hex) << "after key \"" << other << '"';
        // Wiped again so that deciphering, too, starts from cleared storage and not from what the
        // encryption just left.
        WipeWorkStorage();
        EXPECT_EQ(DecryptFromHex(hex, Key), Text) << "after key \"" << other << '"';
    }
}

TEST(DecryptFromHex, RebuildsTheSubkeysEvenForEmptyHex) {
    DecryptFromHex("", "some key");
    // Must be taken before BuildSubkeys, which writes the same table. Had the empty hex skipped
    // the key schedule, this would hold whatever was there before, and the comparison would fail.
    const Subkeys afterEmpty = SubkeyTableView();
    BuildSubkeys(FoldKey("some key"), ForDecryption);
    EXPECT_EQ(SubkeyTableView(), afterEmpty);
}

}  // namespace
