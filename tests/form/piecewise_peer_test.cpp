// A big text through the form's commands, worked through in pieces as the window does, against
// OpenSSL's DES-ECB over the text's code page bytes (last block zero-filled) under the folded key.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "codepage/CodePage.h"
#include "form/FormCommands.h"
#include "support/Alphabets.h"
#include "support/HexBytes.h"
#include "support/KeyFold.h"
#include "support/OpenSslDes.h"

namespace {

TEST(PiecesOfABigText, EncryptWritesThePeersHexAndDecryptGivesTheTextBack) {
    std::mt19937_64 random(Alphabets::Seed);
    // About 5 MiB in code page 936: several pieces of every stage.
    const std::u16string text = Alphabets::RandomText(random, Alphabets::All[0].letters, 3 << 20, true);
    const std::u16string key = u"密钥 key";
    const std::string ansi = CodePage::ToAnsi(text, 936);
    const OpenSslDes::Cipher peer(KeyFold::FoldedKey(CodePage::ToAnsi(key, 936)));
    const std::string peerHex = HexBytes::ToHex(peer.EncryptZeroFilled(ansi));

    double told = 0;
    const FormCommands::Steps steps{.stop = {}, .progress = [&](double done) { told = done; }};
    const FormCommands::HexOutcome hex =
        FormCommands::Encrypt(text, key, 936, FormTexts::Language::English, steps);
    EXPECT_EQ(told, 1.0);
    ASSERT_TRUE(hex.written);
    EXPECT_TRUE(hex.message.empty());
    EXPECT_TRUE(hex.text == peerHex);  // not EXPECT_EQ: a failure would print 10 MB

    told = 0;
    const FormCommands::TextOutcome back = FormCommands::Decrypt(
        std::u16string(hex.text.begin(), hex.text.end()), key, 936, FormTexts::Language::English, steps);
    EXPECT_EQ(told, 1.0);
    ASSERT_TRUE(back.written);
    EXPECT_TRUE(back.message.empty());
    EXPECT_TRUE(back.text == text);
}

}  // namespace
