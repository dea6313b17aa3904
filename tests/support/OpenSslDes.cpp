/*
 * Runs OpenSSL's one-block DES on a single block or, with no chaining, on each 8 bytes of a
 * string, using the key schedule the constructor fills.
 */
#include "OpenSslDes.h"

#include <algorithm>
#include <cstring>

namespace OpenSslDes {

Cipher::Cipher(const Block& key) {
    DES_cblock cblock;
    std::memcpy(cblock, key.data(), 8);
    // Unchecked, so a key of wrong parity or a weak key is accepted too.
    DES_set_key_unchecked(&cblock, &schedule_);
}

Block Cipher::Run(const Block& in, int mode) const {
    DES_cblock input, output;
    std::memcpy(input, in.data(), 8);
    DES_ecb_encrypt(&input, &output, &schedule_, mode);
    Block out;
    std::memcpy(out.data(), output, 8);
    return out;
}

std::string Cipher::EncryptZeroFilled(std::string_view bytes) const {
    // 9 bytes give (9 + 7) / 8 = 2 blocks; empty text would give 0 without the minimum.
    const std::size_t blocks = std::max<std::size_t>(1, (bytes.size() + 7) / 8);
    std::string out(8 * blocks, '\0');
    for (std::size_t b = 0; b < blocks; ++b) {
        DES_cblock block{};
        bytes.copy(reinterpret_cast<char*>(block), 8, std::min(8 * b, bytes.size()));
        DES_ecb_encrypt(&block, reinterpret_cast<DES_cblock*>(&out[8 * b]), &schedule_, DES_ENCRYPT);
    }
    return out;
}

std::string Cipher::DecryptCut(std::string_view bytes) const {
    const std::size_t blocks = (bytes.size() + 7) / 8;
    std::string out(8 * blocks, '\0');
    for (std::size_t b = 0; b < blocks; ++b) {
        DES_cblock block{};
        // A short last copy leaves the rest of the block zero.
        bytes.copy(reinterpret_cast<char*>(block), 8, 8 * b);
        DES_ecb_encrypt(&block, reinterpret_cast<DES_cblock*>(&out[8 * b]), &schedule_, DES_DECRYPT);
    }
    // With no zero byte in the result, strlen stops at the string's own terminator and nothing is
    // cut.
    out.resize(std::strlen(out.c_str()));
    return out;
}

}  // namespace OpenSslDes
