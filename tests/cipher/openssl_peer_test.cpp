// Cross-checks against an independent DES: OpenSSL's libcrypto, on random keys, blocks and texts.
// The seed is printed with every failure, so a failing case can be replayed.
#include <gtest/gtest.h>

#include <string>

#include "cipher/Unit_Quorvel.h"
#include "support/HexBytes.h"
#include "support/OpenSslDes.h"
#include "support/SeededRandom.h"

namespace {

using namespace Unit_Quorvel;
using HexBytes::ToHex;

class OpenSslPeer : public testing::Test, protected SeededRandom {};

TEST_F(OpenSslPeer, BlocksAgreeBothWays) {
    SCOPED_TRACE(testing::Message() << "seed " << Seed);
    for (int i = 0; i < 20000; ++i) {
        const KeyBlock key = RandomBytes<8>();
        const Block block = RandomBytes<8>();
        const OpenSslDes::Cipher peer(key);
        Block out{};
        BuildSubkeys(key, ForEncryption);
        CipherBlock(block, out);
        ASSERT_EQ(out, peer.Encrypt(block)) << "encrypt, key " << ToHex(key) << " block " << ToHex(block);
        BuildSubkeys(key, ForDecryption);
        CipherBlock(block, out);
        ASSERT_EQ(out, peer.Decrypt(block)) << "decrypt, key " << ToHex(key) << " block " << ToHex(block);
    }
}

TEST_F(OpenSslPeer, TextsAgreeThroughEcbWithZeroFill) {
    SCOPED_TRACE(testing::Message() << "seed " << Seed);
    for (int i = 0; i < 3000; ++i) {
        const std::string text = RandomText(100);
        const std::string key = RandomText(20);
        const OpenSslDes::Cipher peer(FoldKey(key));
        const std::string hex = EncryptToHex(text, key);
        ASSERT_EQ(hex, ToHex(peer.EncryptZeroFilled(text))) << "case " << i;
        // Decrypting gives the text up to its first zero byte, as OpenSSL's decryption does.
        ASSERT_EQ(DecryptFromHex(hex, key), text.substr(0, text.find('\0'))) << "case " << i;
    }
}

TEST_F(OpenSslPeer, DecryptsForeignCiphertext) {
    // Random ciphertext of any length, as another tool might send: decrypted and cut alike.
    SCOPED_TRACE(testing::Message() << "seed " << Seed);
    for (int i = 0; i < 3000; ++i) {
        const std::string cipher = RandomText(64) + "x";  // at least one byte
        const std::string key = RandomText(12);
        const OpenSslDes::Cipher peer(FoldKey(key));
        ASSERT_EQ(DecryptFromHex(ToHex(cipher), key), peer.DecryptCut(cipher)) << "case " << i;
    }
}

}  // namespace
