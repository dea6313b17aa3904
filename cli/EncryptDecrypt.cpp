#include "EncryptDecrypt.h"

#include <algorithm>
#include <vector>

#include "CipherRun.h"
#include "Errors.h"
#include "HexReader.h"
#include "Lossless.h"
#include "cipher/HexBlocks.h"
#include "cipher/Unit_Quorvel.h"

namespace QuorvelCli {
namespace {

constexpr std::size_t PieceSize = 256 << 10;
using HexBlocks::BlockDigits;
using HexBlocks::BlockSize;

// Reads the input piece by piece; `use` gets each piece and the progress follows.
template <typename Use>
void ForEachPiece(Input& input, Progress& progress, Use use) {
    std::vector<char> buffer(PieceSize);
    std::uint64_t done = 0;
    for (;;) {
        const std::size_t got = input.Read(buffer);
        if (got == 0) break;
        use(std::string_view(buffer.data(), got));
        done += got;
        progress.Update(done);
        if (got < buffer.size()) break;
    }
    progress.Finish();
}

std::size_t WholeBlocks(std::size_t size, std::size_t blockSize) { return size / blockSize * blockSize; }

// The window cuts the deciphered bytes before their first zero byte. This keeps what comes before
// it, and looks on past it for a byte that isn't zero.
class ZeroCut {
public:
    // The part of `bytes` (what follows the bytes given before) that comes before the first zero.
    // The bytes of a block that the hex only partly gives (`whole` false) are noise, warned of as
    // such: they are cut, never taken for a sign of a wrong key.
    std::string_view Take(std::string_view bytes, bool whole) {
        const std::size_t zero = zeroSeen_ ? 0 : bytes.find('\0');
        if (!zeroSeen_) before_ += std::min(zero, bytes.size());
        zeroSeen_ = zeroSeen_ || zero != bytes.npos;
        if (zeroSeen_ && whole)
            moreAfterZero_ = moreAfterZero_ || bytes.find_first_not_of('\0', zero) != bytes.npos;
        return bytes.substr(0, zero);
    }
    bool MoreAfterZero() const { return moreAfterZero_; }  // once true, nothing more need be deciphered
    std::uint64_t Before() const { return before_; }       // bytes before the first zero

private:
    bool zeroSeen_ = false;
    bool moreAfterZero_ = false;
    std::uint64_t before_ = 0;
};

}  // namespace

void Encrypt(Input& input, Conversion& toAnsi, std::string_view key, bool refuseZeroBytes, Output& output,
             Progress& progress) {
    CipherRun cipher(key, Unit_Quorvel::ForEncryption);
    std::string ansi, hex;
    std::uint64_t offset = 0;  // of the first byte of `ansi` in the input (--bytes)
    bool anyBlock = false;
    const auto encipher = [&](std::string_view bytes) {
        if (refuseZeroBytes) CheckNoZeroByte(bytes, offset);
        cipher.AppendHex(bytes, hex);
        output.Write(hex);
        hex.clear();
        offset += bytes.size();
        anyBlock = true;
    };
    try {
        ForEachPiece(input, progress, [&](std::string_view piece) {
            toAnsi.Add(piece, ansi);
            const std::size_t whole = WholeBlocks(ansi.size(), BlockSize);
            if (whole == 0) return;
            encipher(std::string_view(ansi).substr(0, whole));
            ansi.erase(0, whole);
        });
        toAnsi.Finish(ansi);
        if (!ansi.empty()) encipher(ansi);  // the last block, zero-filled
    } catch (const LossyText& lossy) {
        throw Failure(input.Name() + ": " + lossy.what());
    }
    for (const std::string& warning : toAnsi.Warnings()) Warn(input.Name() + ": " + warning);
    if (!anyBlock) cipher.AppendHex(std::string(BlockSize, '\0'), hex);  // the empty text is one block
    hex += '\n';
    output.Write(hex);
}

void Decrypt(Input& input, Conversion& fromAnsi, std::string_view key, bool lossy, Output& output,
             Progress& progress) {
    CipherRun cipher(key, Unit_Quorvel::ForDecryption);
    HexReader reader;
    std::string digits, ansi, text;
    ZeroCut cut;
    const auto decipher = [&](std::string_view someDigits) {
        cipher.AppendDeciphered(someDigits, ansi);
        fromAnsi.Add(cut.Take(ansi, someDigits.size() % BlockDigits == 0), text);
        output.Write(text);
        ansi.clear();
        text.clear();
    };
    try {
        ForEachPiece(input, progress, [&](std::string_view piece) {
            if (!reader.Feed(piece, digits))
                throw Failure(input.Name() + ": not a hex digit: " + Describe(*reader.Bad()));
            const std::size_t whole = WholeBlocks(digits.size(), BlockDigits);
            if (!cut.MoreAfterZero() && whole > 0) decipher(std::string_view(digits).substr(0, whole));
            digits.erase(0, whole);
        });
        if (reader.DigitCount() == 0) throw Failure(input.Name() + ": no hex digits");
        if (!cut.MoreAfterZero() && !digits.empty()) decipher(digits);  // the last block, zero-filled
        fromAnsi.Finish(text);
    } catch (const LossyText& unwritable) {
        throw Failure(input.Name() + ": " + unwritable.what());
    }

    // Text that encrypt made holds no zero byte before its fill: more bytes after one mean a wrong
    // key, or hex that isn't the ciphertext of a text.
    if (cut.MoreAfterZero()) {
        const std::string wrongKey =
            "the text ends at a zero byte after " + std::to_string(cut.Before()) + " of " +
            std::to_string((reader.DigitCount() + BlockDigits - 1) / BlockDigits * BlockSize) +
            " bytes \u2014 wrong key?";
        if (!lossy) throw Failure(input.Name() + ": " + wrongKey + " (--lossy writes the text before it)");
        Warn(input.Name() + ": " + wrongKey);
    }
    output.Write(text);

    if (reader.SkippedByteOrderMark())
        Note(input.Name() + ": skipped the UTF-8 byte-order mark at its start");
    if (const std::uint64_t count = reader.DigitCount(); count % BlockDigits != 0)
        Warn(input.Name() + ": " + std::to_string(count) + (count == 1 ? " digit" : " digits") +
             ": not whole 8-byte blocks \u2014 was it cut?");
    for (const std::string& warning : fromAnsi.Warnings()) Warn(input.Name() + ": " + warning);
}

}  // namespace QuorvelCli
