/*
 * Builds one key schedule up front and sends blocks through it in place. Both appends give
 * HexBlocks a callback that calls Run on the blocks it has prepared, so conversion to and from hex
 * stays outside the cipher step. The direction is fixed at construction, so AppendHex needs an
 * object built for encryption and AppendDeciphered one built for decryption.
 */
#include "CipherRun.h"

#include <algorithm>
#include <cstdlib>
#include <span>
#include <stdexcept>
#include <string>

#include "cipher/HexBlocks.h"
#include "cipher/Unit_Quorvel.h"
#include "cipher/Wipe.h"

namespace QuorvelCli {
namespace {

// The folded key, wiped once the schedule is built from it.
struct FoldedKey {
    Unit_Quorvel::KeyBlock key;
    ~FoldedKey() { Wipe::Bytes(key.data(), key.size()); }
};

}  // namespace

BulkDes::Path ChosenDesPath() {
    const std::span<const BulkDes::Path> available = BulkDes::AvailablePaths();
    const char* forced = std::getenv(DesPathVariable);
    // An empty value counts as unset. Taking back() relies on a non-empty list ordered with the
    // widest path last.
    if (forced == nullptr || *forced == '\0') return available.back();
    const std::optional<BulkDes::Path> path = BulkDes::PathNamed(forced);
    // A known name isn't enough, as the path must also be available here; the message below tells
    // the two cases apart.
    if (path && std::find(available.begin(), available.end(), *path) != available.end()) return *path;
    std::string names;
    for (const BulkDes::Path p : available)
        names += (names.empty() ? "" : ", ") + std::string(BulkDes::PathName(p));
    throw std::runtime_error(std::string(DesPathVariable) + "=" + forced + ": " +
                             (path ? "this processor or build lacks it" : "no such path") +
                             " (available: " + names + ")");
}

// The temporary FoldedKey lives until schedule_ is initialized, then its destructor wipes it, even
// if building the schedule throws.
CipherRun::CipherRun(std::string_view keyText, std::uint8_t direction)
    : schedule_(FoldedKey{Unit_Quorvel::FoldKey(keyText)}.key, direction, ChosenDesPath()) {}

void CipherRun::Run(std::span<Unit_Quorvel::Block> blocks) const {
    auto* bytes = reinterpret_cast<std::uint8_t*>(blocks.data());
    // Source and destination are the same buffer, and the length is in blocks, not bytes.
    schedule_.Run(bytes, bytes, blocks.size());
}

void CipherRun::AppendHex(std::string_view ansi, std::string& hex) const {
    HexBlocks::AppendEncipheredHex(
        ansi, [this](std::span<Unit_Quorvel::Block> blocks) { Run(blocks); }, hex);
}

void CipherRun::AppendDeciphered(std::string_view digits, std::string& ansi) const {
    const bool allDigits = HexBlocks::ReadHexChunks(digits, [&](std::span<Unit_Quorvel::Block> blocks) {
        Run(blocks);
        // Whole blocks are appended, fill included: 17 digits make 9 bytes, thus two blocks and 16
        // bytes.
        ansi.append(reinterpret_cast<const char*>(blocks.data()), blocks.size_bytes());
    });
    if (!allDigits) throw std::invalid_argument("CipherRun: hex digits were not checked");
}

}  // namespace QuorvelCli
