#include "EncryptDecrypt.h"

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
    if (!anyBlock) cipher.AppendHex(std::string(BlockSize, '\0'), hex);  // the empty text is one block
    hex += '\n';
    output.Write(hex);
}

void Decrypt(Input& input, Conversion& fromAnsi, std::string_view key, Output& output, Progress& progress) {
    CipherRun cipher(key, Unit_Quorvel::ForDecryption);
    HexReader reader;
    std::string digits, ansi, text;
    bool cut = false;  // the first zero byte is behind: what follows is checked, no longer deciphered
    const auto decipher = [&](std::string_view someDigits) {
        cut = !cipher.AppendDeciphered(someDigits, ansi);
        fromAnsi.Add(ansi, text);
        output.Write(text);
        ansi.clear();
        text.clear();
    };
    ForEachPiece(input, progress, [&](std::string_view piece) {
        if (!reader.Feed(piece, digits))
            throw Failure(input.Name() + ": not a hex digit: " + Describe(*reader.Bad()));
        const std::size_t whole = WholeBlocks(digits.size(), BlockDigits);
        if (!cut && whole > 0) decipher(std::string_view(digits).substr(0, whole));
        digits.erase(0, whole);
    });
    if (reader.DigitCount() == 0) throw Failure(input.Name() + ": no hex digits");
    if (!cut && !digits.empty()) decipher(digits);  // the last block, zero-filled
    fromAnsi.Finish(text);
    output.Write(text);

    if (reader.DigitCount() % BlockDigits != 0)
        Warn(input.Name() + ": " + std::to_string(reader.DigitCount()) +
             " digits: not whole 8-byte blocks \u2014 was it cut?");
    if (const std::string warning = fromAnsi.Warning(); !warning.empty()) Warn(input.Name() + ": " + warning);
}

}  // namespace QuorvelCli
