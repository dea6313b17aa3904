// The cipher for one run of the command line: the key is folded and the subkeys are built once,
// then the input goes through in whole spans of blocks (ECB, last block zero-filled), read and
// written by the cipher's own hex layer (cipher/HexBlocks.h), so the hex is the window's. Driving
// BuildSubkeys and CipherBlock directly, not DecryptFromHex, keeps running out of memory apart from
// a deciphered zero byte: the appends throw std::bad_alloc where allocation fails, and never come
// back empty.
//
// The cipher unit keeps its subkeys in one module-wide table, so one CipherRun at a time. When it
// ends, the table (and the unit's work arrays) are rebuilt from the all-zero key, so no trace of
// the key or of the last block stays in them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace QuorvelCli {

class CipherRun {
public:
    // `direction`: Unit_Quorvel::ForEncryption or ForDecryption.
    CipherRun(std::string_view keyText, std::uint8_t direction);
    ~CipherRun();
    CipherRun(const CipherRun&) = delete;
    CipherRun& operator=(const CipherRun&) = delete;

    // Appends the uppercase hex of `ansi` enciphered, 16 digits per started block, the last one
    // zero-filled (nothing for empty `ansi`).
    void AppendHex(std::string_view ansi, std::string& hex);

    // Appends the deciphered bytes of hex digits of either case, read in pairs, an odd last digit
    // a byte of its own value, a short last block zero-filled. Zero bytes included: cutting the
    // text at the first one is the caller's. The digits are checked beforehand (HexReader); a byte
    // that is not a digit throws std::invalid_argument.
    void AppendDeciphered(std::string_view digits, std::string& ansi);
};

}  // namespace QuorvelCli
