// The bulk engine against an independent DES, OpenSSL's, on every path this processor has: random
// keys and random runs of blocks, both ways. The seed is printed with every failure.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "cipher/BulkDes.h"
#include "support/HexBytes.h"
#include "support/OpenSslDes.h"

namespace {

TEST(BulkDesPeer, AgreesWithOpenSslOnEveryPath) {
    constexpr std::uint64_t Seed = 20261216;
    SCOPED_TRACE(testing::Message() << "seed " << Seed);
    std::mt19937_64 random(Seed);
    for (const BulkDes::Path path : BulkDes::AvailablePaths()) {
        for (int i = 0; i < 200; ++i) {
            Des::KeyBlock key;
            for (auto& byte : key) byte = static_cast<std::uint8_t>(random());
            std::string bytes(8 * (random() % 1200), '\0');
            for (auto& c : bytes) c = static_cast<char>(random());
            const OpenSslDes::Cipher peer(key);
            const std::string expected = bytes.empty() ? "" : peer.EncryptZeroFilled(bytes);

            std::string out(bytes.size(), '\0');
            const auto* in = reinterpret_cast<const std::uint8_t*>(bytes.data());
            auto* to = reinterpret_cast<std::uint8_t*>(out.data());
            BulkDes::Schedule(key, Des::ForEncryption, path).Run(in, to, bytes.size() / 8);
            ASSERT_EQ(out, expected) << BulkDes::PathName(path) << ", key " << HexBytes::ToHex(key);
            BulkDes::Schedule(key, Des::ForDecryption, path).Run(to, to, out.size() / 8);
            ASSERT_EQ(out, bytes) << BulkDes::PathName(path) << ", key " << HexBytes::ToHex(key);
        }
    }
}

}  // namespace
