// The cipher for one run of the command line: the key is folded and its subkeys built once, then
// the input goes through the bulk engine (cipher/BulkDes.h) in whole spans of blocks (ECB, last
// block zero-filled), read and written by the cipher's own hex layer (cipher/HexBlocks.h), so the
// hex is the window's. The appends throw std::bad_alloc where allocation fails, and never come
// back empty. The subkeys are wiped when the run ends.
//
// A CipherRun may serve several threads at once: its functions change nothing in it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "cipher/BulkDes.h"
#include "cipher/DesBlock.h"

namespace QuorvelCli {

// The environment variable that forces the bulk engine's path (BulkDes::PathName's names), for
// tests and CI.
inline constexpr const char* DesPathVariable = "QUORVEL_DES_PATH";

// The path the runs use: the one QUORVEL_DES_PATH names, or else the widest available. Throws
// std::runtime_error, saying why, when the variable names no path or one this processor lacks.
BulkDes::Path ChosenDesPath();

class CipherRun {
public:
    // `direction`: Unit_Quorvel::ForEncryption or ForDecryption; the path: ChosenDesPath(), which
    // may throw.
    CipherRun(std::string_view keyText, std::uint8_t direction);

    // Appends the uppercase hex of `ansi` enciphered, 16 digits per started block, the last one
    // zero-filled (nothing for empty `ansi`).
    void AppendHex(std::string_view ansi, std::string& hex) const;

    // Appends the deciphered bytes of hex digits of either case, read in pairs, an odd last digit
    // a byte of its own value, a short last block zero-filled. Zero bytes included: cutting the
    // text at the first one is the caller's. The digits are checked beforehand (HexReader); a byte
    // that is not a digit throws std::invalid_argument.
    void AppendDeciphered(std::string_view digits, std::string& ansi) const;

private:
    void Run(std::span<Des::Block> blocks) const;  // in place

    BulkDes::Schedule schedule_;
};

}  // namespace QuorvelCli
