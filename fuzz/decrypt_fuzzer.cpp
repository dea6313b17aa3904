// DecryptFromHex on any bytes and any key. It must not crash or leak, never give a zero byte,
// give the empty text exactly when the hex breaks the reading rules or the first deciphered
// byte is zero, and otherwise give OpenSSL's DES decryption cut before the first zero byte.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzInput.h"
#include "cipher/Unit_Quorvel.h"
#include "support/KeyFold.h"
#include "support/OpenSslDes.h"

namespace {

using FuzzInput::Require;

// The value of a hex digit in either case, or -1.
int DigitValue(char c) {
    if ('0' <= c && c <= '9') return c - '0';
    if ('a' <= c && c <= 'f') return c - 'a' + 10;
    if ('A' <= c && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The reading rules: at least one character, and hex digits only.
bool Readable(std::string_view hex) {
    return !hex.empty() && std::all_of(hex.begin(), hex.end(), [](char c) { return DigitValue(c) >= 0; });
}

// Readable hex as bytes: pairs of digits, an odd last digit a byte of its own value.
std::string BytesOf(std::string_view hex) {
    std::string bytes;
    for (std::size_t p = 0; p + 1 < hex.size(); p += 2)
        bytes.push_back(static_cast<char>(DigitValue(hex[p]) * 16 + DigitValue(hex[p + 1])));
    if (hex.size() % 2) bytes.push_back(static_cast<char>(DigitValue(hex.back())));
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInput::KeyAndText input = FuzzInput::Split(data, size);
    const std::string result = Unit_Quorvel::DecryptFromHex(input.text, input.key);

    Require(result.find('\0') == std::string::npos, "the result holds a zero byte");
    if (!Readable(input.text)) {
        Require(result.empty(), "hex that breaks the reading rules gave a result");
        return 0;
    }

    const OpenSslDes::Cipher peer(KeyFold::FoldedKey(input.key));
    const std::string bytes = BytesOf(input.text);
    OpenSslDes::Block firstBlock{};  // a short block is zero-filled
    std::copy_n(bytes.begin(), std::min<std::size_t>(8, bytes.size()), firstBlock.begin());
    const bool firstByteIsZero = peer.Decrypt(firstBlock)[0] == 0;

    Require(result.empty() == firstByteIsZero, "empty or not, against the first deciphered byte");
    Require(result == peer.DecryptCut(bytes), "the result differs from OpenSSL's decryption");
    return 0;
}
