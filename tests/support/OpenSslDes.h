// DES-ECB from OpenSSL's libcrypto: the independent peer that the tests and benchmarks compare
// the cipher with. Never linked into the product.
#pragma once

#define OPENSSL_SUPPRESS_DEPRECATED  // the DES_* calls are deprecated in OpenSSL 3, not gone
#include <openssl/des.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace OpenSslDes {

using Block = std::array<std::uint8_t, 8>;

class Cipher {
public:
    explicit Cipher(const Block& key);
    Block Encrypt(const Block& in) const { return Run(in, DES_ENCRYPT); }
    Block Decrypt(const Block& in) const { return Run(in, DES_DECRYPT); }

    // ECB over the bytes, the last block zero-filled, one block for an empty text.
    std::string EncryptZeroFilled(std::string_view bytes) const;
    // ECB over whole blocks (a short last block zero-filled), cut before the first zero byte.
    std::string DecryptCut(std::string_view bytes) const;

private:
    Block Run(const Block& in, int mode) const;
    mutable DES_key_schedule schedule_;
};

}  // namespace OpenSslDes
