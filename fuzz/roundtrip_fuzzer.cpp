// EncryptToHex then DecryptFromHex on any text and key. The hex has 16 uppercase digits per
// started 8-byte block, one block at least, and matches OpenSSL's DES-ECB with zero fill;
// decrypting it gives the text up to its first zero byte.
#include <algorithm>
#include <cstdint>
#include <string>

#include "FuzzInput.h"
#include "cipher/Unit_Quorvel.h"
#include "support/HexBytes.h"
#include "support/KeyFold.h"
#include "support/OpenSslDes.h"

namespace {

using FuzzInput::Require;

bool UppercaseHexDigit(char c) { return ('0' <= c && c <= '9') || ('A' <= c && c <= 'F'); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInput::KeyAndText input = FuzzInput::Split(data, size);
    const std::string hex = Unit_Quorvel::EncryptToHex(input.text, input.key);

    const std::size_t blocks = std::max<std::size_t>(1, (input.text.size() + 7) / 8);
    Require(hex.size() == 16 * blocks, "the hex is not 16 digits per started block");
    Require(std::all_of(hex.begin(), hex.end(), UppercaseHexDigit), "the hex holds other than 0-9 A-F");

    const OpenSslDes::Cipher peer(KeyFold::FoldedKey(input.key));
    Require(hex == HexBytes::ToHex(peer.EncryptZeroFilled(input.text)), "the hex differs from OpenSSL's");

    const std::string_view upToZero = input.text.substr(0, input.text.find('\0'));
    Require(Unit_Quorvel::DecryptFromHex(hex, input.key) == upToZero, "the round trip lost or changed text");
    return 0;
}
